// The page around the game: the canvas letterboxed at 4:3, full screen on request, sound unlocked by
// the first touch, the offline cache, and the hooks the module calls (frames, failure).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var full = document.getElementById('full');
  var params = new URLSearchParams(location.search);

  // The largest 4:3 rectangle in the window, centred; the canvas keeps its 1024 x 768 pixels.
  function fit() {
    var w = window.innerWidth, h = window.innerHeight;
    var cw = Math.min(w, h * 4 / 3), ch = cw * 3 / 4;
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = (w - cw) / 2 + 'px';
    canvas.style.top = (h - ch) / 2 + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  full.addEventListener('click', function () {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) {
      var done = request.call(root, { navigationUI: 'hide' });
      if (done && done.then) {
        done.then(function () {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
        }).catch(function (e) { console.warn('full screen refused: ' + e); });
      }
    }
    canvas.focus();
  });

  // Browsers start sound suspended until the player touches the page.
  function unlockSound() {
    var sdl = window.Module && Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    if (!ctx || ctx.state === 'running') {
      ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
        window.removeEventListener(t, unlockSound, true);
      });
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
    window.addEventListener(t, unlockSound, true);
  });

  var frameTimes = [];
  window.Module = {
    canvas: canvas,
    // ?test: exactly 1/60 s a frame and the headless runner's seed, for the page tests.
    vellomarTestMode: params.has('test'),
    // ?sync: each frame waits for the GPU, so that the frame time includes the drawing (benchmark).
    vellomarBenchSync: params.has('sync'),
    vellomarRunUntil: params.has('hold') ? Number(params.get('hold')) : Infinity,
    vellomarFrames: 0,
    vellomarFirstFrameMs: null,
    vellomarFrameDone: function (frames, busyMs) {
      Module.vellomarFrames = frames;
      if (Module.vellomarFirstFrameMs === null) {
        Module.vellomarFirstFrameMs = performance.now();
        status.style.display = 'none';
      }
      frameTimes.push(busyMs);
      if (frameTimes.length > 600) frameTimes.shift();
    },
    // Mean time the game spent in its last n frames, in milliseconds.
    vellomarMeanFrameMs: function (n) {
      var last = frameTimes.slice(-n);
      return last.reduce(function (a, b) { return a + b; }, 0) / Math.max(1, last.length);
    },
    vellomarFailed: function () { status.textContent = 'The game could not start.'; },
    setStatus: function (text) { if (Module.vellomarFirstFrameMs === null && text) status.textContent = text; },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); }
  };

  if ('serviceWorker' in navigator && !params.has('nosw')) {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline cache: ' + e); });
  }
})();
