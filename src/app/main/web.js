// The page's side of the game's storage and sound, run inside the game's script before it
// starts (emcc --pre-js).

// Mounts the browser's storage at the data folder and reads it back; Module.skyguardFilesReady
// is set once it is there. Then each stored change is copied back to IndexedDB, one copy at a
// time: a change made during a copy is taken by the next one, so that a closed tab loses at
// most what changed in the last moment.
Module.skyguardMountStoredFiles = function (dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  var copying = false, again = false, failures = 0;
  Module.skyguardSyncFiles = function () {
    if (!Module.skyguardFilesReady) return;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) {
        // A file renamed while it was being copied (a cache written aside, then moved into
        // place) fails one copy; the next one, a moment later, takes it as it then is.
        failures++;
        if (failures == 1 || failures % 100 == 0)
          console.warn('skyguard: the stored files could not be saved (' + failures + ' times): ' + err);
        setTimeout(Module.skyguardSyncFiles, Math.min(5000, 250 * failures));
        return;
      }
      failures = 0;
      Module.skyguardSaves = (Module.skyguardSaves || 0) + 1;
      if (again) {
        again = false;
        Module.skyguardSyncFiles();
      }
    });
  };
  addEventListener('pagehide', function () { Module.skyguardSyncFiles(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState == 'hidden') Module.skyguardSyncFiles();
  });
  FS.syncfs(true, function (err) {
    if (err) console.warn('skyguard: the stored files could not be read back: ' + err);
    Module.skyguardFilesReady = true;
  });
};

// Browsers start sound suspended until the player first clicks, taps or presses a key on the
// page: each of those wakes every sound context that is not running.
Module.skyguardWakeSoundOnInput = function () {
  var wake = function () {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state != 'running') c.audioCtx.resume();
    }
  };
  ['pointerdown', 'mousedown', 'touchend', 'keydown'].forEach(function (name) {
    document.addEventListener(name, wake, true);
  });
};
