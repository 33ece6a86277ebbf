// Runs in the program's own scope before it starts: the saves on the browser's IndexedDB, the
// input script the page was given, and sound that waits for the player's first touch.

// The data folder: mounted on IndexedDB and read back before the program opens its store.
var playboxSaves = '/data';
Module['arguments'] = ['--data-dir', playboxSaves].concat(Module['arguments'] || []);
if (Module['playboxScript'] !== undefined) Module['arguments'].push('--input', '/input.txt');
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir(playboxSaves);
  FS.mount(IDBFS, {}, playboxSaves);
  addRunDependency('playbox-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('playbox: the saves could not be read (' + error + '); starting afresh');
    removeRunDependency('playbox-saves');
  });
  if (Module['playboxScript'] !== undefined) FS.writeFile('/input.txt', Module['playboxScript']);
});

// Frames the browser's loop has run, and when the first was (figures for the browser test).
Module['playboxFrames'] = 0;
Module['postMainLoop'] = function () {
  if (Module['playboxFrames']++ === 0) Module['playboxFirstFrame'] = performance.now();
};

// Called by the program after each save of its store: writes the folder to IndexedDB, one write at
// a time, and once more if a save came in while one was under way.
(function () {
  var writing = false;
  var again = false;
  Module['playboxWriteSaves'] = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('playbox: the saves could not be written (' + error + ')');
      writing = false;
      if (again) {
        again = false;
        Module['playboxWriteSaves']();
      }
    });
  };
  Module['playboxSavesWritten'] = function () { return !writing && !again; };

  // A hidden page gets no frames: the store is committed and written at once.
  function hidden() {
    if (!runtimeInitialized || ABORT || !Module['_playbox_page_hidden']) return;
    Module['_playbox_page_hidden']();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);
})();

// Browsers hold sound until a gesture: every audio context made is resumed at the first touch,
// click or key (touchstart alone does not count as one).
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var contexts = [];
  function Tracked(options) {
    var context = new Base(options);
    contexts.push(context);
    return context;
  }
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  window.webkitAudioContext = Tracked;
  function resume() {
    contexts.forEach(function (context) {
      if (context.state === 'suspended') context.resume();
    });
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();
