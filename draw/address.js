// The page's address names the frame shown ("#towers/17": the towers'
// display 17; "#bst": bst_demo's first step). Browsers drop calls of
// history.replaceState made faster than they allow (Chromium: 200 in 10 s),
// so the writer writes at once while fewer than `burst` writes were made in
// the last `window` milliseconds and at most one a `gap` otherwise; the
// last frame asked for is always written, at once when flushed (when play
// pauses or stops), and written again when the address read back is not
// the one written. At most burst + window / gap writes fall in any window.
// With a `settle` time, an ask waits until no other came for `settle` ms
// (but no more than `most` ms after the first ask not yet written), so that
// a run of quick steps pays for one write, not one a step.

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
// gap, burst and window, and may hold settle and most (both 0 when missing:
// an ask is written as soon as the rate allows).
export function makeHashWriter(io, {gap, burst, window, settle = 0, most = 0}) {
  let pending = null;
  let timer = null;
  let asked = 0; // when the first ask not yet written came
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
  // does; with a settle time, once the asks settle and the rate allows.
  function write(hash) {
    if (settle > 0) {
      if (pending === null) {
        asked = io.now();
      }
      pending = hash;
      if (timer !== null && io.now() + settle <= asked + Math.max(settle, most)) {
        io.clearTimer(timer);
        timer = null;
      }
      later(settle);
      return;
    }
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
