// The page's address names the frame shown ("#towers/17": the towers'
// display 17; "#bst": bst_demo's first step). Browsers drop calls of
// history.replaceState made faster than they allow (Chromium: about 200 in
// 10 s), so the writer keeps at most one a `gap` of milliseconds, always
// writes the last frame asked for once the gap has passed, writes at once
// when flushed (when play pauses or stops), and writes again when the
// address read back is not the one written.

// The story name and frame index (from 0) of `hash`, or null when it names
// none of `names`. A frame number below 1 gives the first frame; one past
// the story's end is the caller's to bound.
export function parseHash(hash, names) {
  const match = /^#([A-Za-z]\w*)(?:\/(\d{1,15}))?$/.exec(hash || '');
  if (!match || !names.includes(match[1])) {
    return null;
  }
  return {name: match[1], index: match[2] === undefined ? 0 : Math.max(0, Number(match[2]) - 1)};
}

// `io` holds replace(hash), read() (the address's hash now), now() in
// milliseconds, and setTimer(callback, ms) / clearTimer(id).
export function makeHashWriter(io, gap) {
  let pending = null;
  let last = -Infinity;
  let timer = null;

  function commit() {
    timer = null;
    if (pending === null) {
      return;
    }
    const wanted = pending;
    if (io.read() !== wanted) {
      io.replace(wanted);
      last = io.now();
    }
    if (io.read() === wanted) {
      pending = null;
    } else {
      later();
    }
  }

  function later() {
    if (timer === null) {
      timer = io.setTimer(commit, Math.max(0, last + gap - io.now()));
    }
  }

  // Asks for `hash`: written now when the gap since the last write has
  // passed, else once it has.
  function write(hash) {
    pending = hash;
    if (timer === null && io.now() - last >= gap) {
      commit();
    } else {
      later();
    }
  }

  // Writes what is pending now.
  function flush() {
    if (timer !== null) {
      io.clearTimer(timer);
      timer = null;
    }
    commit();
  }

  return {write, flush};
}
