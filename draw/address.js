// The page's address names the frame shown ("#towers/17": the towers'
// display 17; "#bst": bst_demo's first step). Browsers drop calls of
// history.replaceState made faster than they allow (Chromium: 200 in 10 s),
// so the writer writes at once while fewer than `burst` writes were made in
// the last `window` milliseconds and at most one a `gap` otherwise; the
// last frame asked for is always written, at once when flushed (when play
// pauses or stops), and written again when the address read back is not
// the one written. At most burst + window / gap writes fall in any window.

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
// milliseconds, and setTimer(callback, ms) / clearTimer(id); `limits` holds
// gap, burst and window.
export function makeHashWriter(io, {gap, burst, window}) {
  let pending = null;
  let timer = null;
  const made = []; // the times of the writes within the window

  function recent() {
    while (made.length > 0 && made[0] <= io.now() - window) {
      made.shift();
    }
    return made.length;
  }

  // The time from now until a write may go.
  function wait() {
    if (recent() < burst) {
      return 0;
    }
    return Math.max(0, made[made.length - 1] + gap - io.now());
  }

  function commit() {
    timer = null;
    if (pending === null) {
      return;
    }
    const wanted = pending;
    if (io.read() !== wanted) {
      io.replace(wanted);
      made.push(io.now());
    }
    if (io.read() === wanted) {
      pending = null;
    } else {
      later(gap);
    }
  }

  // Commits once the rate allows and at least `least` ms from now.
  function later(least = 0) {
    if (timer === null) {
      timer = io.setTimer(commit, Math.max(wait(), least));
    }
  }

  // Asks for `hash`: written now when the rate allows, else as soon as it
  // does.
  function write(hash) {
    pending = hash;
    if (timer === null && wait() === 0) {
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
