// The page's side of the game's storage and sound, run inside the game's script before it
// starts (emcc --pre-js).

// Mounts the browser's storage at the data folder and reads it back; Module.skyguardFilesReady
// is set once it is there. Then each stored change is copied back to IndexedDB, one copy at a
// time: a change made during a copy is taken by the next one, so that a closed tab loses at
// most what changed in the last moment.
//
// A copy reads every changed file and writes it in one go, inside one IndexedDB transaction:
// the game writes files aside and renames them into place (from its threads, between any two
// steps of an asynchronous copy), so a copy that listed the folder first and read the files
// later would find some gone, and would store the database and its write-ahead log from two
// different moments. A copy is over only when its transaction is: the next one never runs
// beside it.
Module.skyguardMountStoredFiles = function (dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  // What IndexedDB holds: each path's modification time (ms) as last copied there.
  var stored = {};
  var copying = false, again = false, failures = 0, retry = null;
  // Called with the outcome of the first copy to start after they asked.
  var waiting = [];
  Module.skyguardSaves = 0;
  Module.skyguardSaveFailures = 0;
  Module.skyguardSaveProblem = '';

  // Every file and folder under dir, with its stat.
  function listLocal() {
    var found = {}, check = [dir];
    while (check.length) {
      var folder = check.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name == '.' || name == '..') return;
        var path = PATH.join2(folder, name);
        var stat = FS.stat(path);
        found[path] = stat;
        if (FS.isDir(stat.mode)) check.push(path);
      });
    }
    return found;
  }

  function describe(err) {
    if (!err) return 'unknown error';
    if (err.errno !== undefined) return 'file system error ' + err.errno;
    return (err.name ? err.name + ': ' : '') + (err.message || String(err));
  }

  function copy(done) {
    IDBFS.getDB(dir, function (err, db) {
      if (err) return done(err);
      var now = Date.now(), seen = {}, tx;
      try {
        var local = listLocal();
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        for (var path in local) {
          var stat = local[path], time = stat.mtime.getTime();
          seen[path] = time;
          if (stored[path] === time) continue;
          var entry = { timestamp: stat.mtime, mode: stat.mode };
          if (FS.isFile(stat.mode)) {
            var node = FS.lookupPath(path).node;
            // A copy of the bytes in use, not a view of the file's (larger, still changing) buffer.
            entry.contents = MEMFS.getFileDataAsTypedArray(node).slice();
          } else if (!FS.isDir(stat.mode)) {
            continue;
          }
          store.put(entry, path);
        }
        for (var gone in stored)
          if (!(gone in seen)) store.delete(gone);
      } catch (e) {
        if (tx) try { tx.abort(); } catch (ignored) {}
        return done(e);
      }
      tx.oncomplete = function () {
        stored = seen;
        // A file written again within the millisecond of this copy keeps its time: it is
        // copied once more.
        for (var path in seen)
          if (seen[path] >= now) {
            stored[path] = -1;
            again = true;
          }
        done(null);
      };
      tx.onabort = function () { done(tx.error || new Error('the copy was abandoned')); };
    });
  }

  Module.skyguardSyncFiles = function () {
    if (!Module.skyguardFilesReady) return;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    again = false;
    var served = waiting;
    waiting = [];
    copy(function (err) {
      copying = false;
      served.forEach(function (then) { then(err); });
      if (err) {
        failures++;
        Module.skyguardSaveFailures++;
        if (failures == 1 || failures % 100 == 0)
          console.warn('skyguard: the stored files could not be saved (' + failures + ' times): ' + describe(err));
        // One failure may be passing (a full disk freed a moment later); three in a row are
        // the player's to know: what they win now would be gone with the tab.
        if (failures == 3)
          Module.skyguardSaveProblem = 'Progress cannot be saved in this browser (' + describe(err) +
            '): it is kept only while this page is open';
        if (!retry)
          retry = setTimeout(function () {
            retry = null;
            Module.skyguardSyncFiles();
          }, Math.min(5000, 250 * failures));
        return;
      }
      if (failures >= 3) console.warn('skyguard: the stored files are saved again');
      failures = 0;
      Module.skyguardSaveProblem = '';
      Module.skyguardSaves++;
      if (again) Module.skyguardSyncFiles();
    });
  };
  // Copies what is in the data folder now, then calls then(err).
  Module.skyguardSaveNow = function (then) {
    if (!Module.skyguardFilesReady) return then(null);
    waiting.push(then);
    if (copying) again = true;
    else Module.skyguardSyncFiles();
  };
  addEventListener('pagehide', function () { Module.skyguardSyncFiles(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState == 'hidden') Module.skyguardSyncFiles();
  });
  FS.syncfs(true, function (err) {
    if (err) console.warn('skyguard: the stored files could not be read back: ' + describe(err));
    // What came back is what IndexedDB holds; anything it held that did not come back is
    // removed by the first copy.
    IDBFS.getRemoteSet({ mountpoint: dir }, function (err, remote) {
      if (!err)
        for (var path in remote.entries) stored[path] = remote.entries[path].timestamp.getTime();
      Module.skyguardFilesReady = true;
    });
  });
};

// The program started again with other words (Application::Restart): the same page at an
// address carrying them, loaded once the data folder is saved, so that what the new start reads
// (a replay just written) is there. A copy that fails is tried twice more before the page goes
// on without it.
Module.skyguardRestart = function (text) {
  // One word a line, each line ended.
  var words = text.length ? text.slice(0, -1).split(String.fromCharCode(10)) : [];
  var address = location.pathname + (words.length ? '?' + words.map(encodeURIComponent).join('&') : '');
  var tries = 0;
  var go = function (err) {
    if (err && ++tries < 3) return setTimeout(function () { Module.skyguardSaveNow(go); }, 250);
    if (err) console.warn('skyguard: starting again without the latest stored files: ' + err);
    location.assign(address);
  };
  if (Module.skyguardSaveNow) Module.skyguardSaveNow(go);
  else go(null);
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

// The HTTP requests of the game's threads (src/platform/net/HttpClientWeb.cpp). A thread that
// waits for an answer blocks, and so does the page's main thread while a scenario runs inside
// one frame; a worker made by the waiting thread would need that thread to start it. So one
// worker is made here, at the start, and serves every request through a mailbox in the game's
// memory: it has an event loop of its own, which nothing the game does can hold up. Browsers
// without Atomics.waitAsync keep the synchronous request instead.
// Mailbox words: [0] state (0 free, 1 asked, 2 answered), [1] lock, [2] url, [3] headers,
// [4] body, [5] body size, [6] time-out (ms), [7] answer buffer, [8] its size, [9] status,
// [10] reason (0 none, 1 time-out, 2 redirected, 3 too large, 4 unreachable), [11] answer size.
Module.skyguardStartHttp = function (mailbox) {
  if (typeof Atomics.waitAsync != 'function' || typeof Worker == 'undefined') return 0;
  function serve(memory, mailbox) {
    var m = mailbox >> 2;
    function words() { return new Int32Array(memory.buffer); }
    function text(p) {
      var bytes = new Uint8Array(memory.buffer), end = p;
      while (bytes[end]) end++;
      return new TextDecoder().decode(bytes.slice(p, end));
    }
    function answer(status, reason, parts, length) {
      var w = words();
      if (length) {
        var to = new Uint8Array(memory.buffer, w[m + 7], length), at = 0;
        parts.forEach(function (part) { to.set(part, at); at += part.length; });
      }
      w[m + 9] = status;
      w[m + 10] = reason;
      w[m + 11] = length;
      Atomics.store(w, m, 2);
      Atomics.notify(w, m);
    }
    function ask() {
      var w = words(), done = false;
      var url = text(w[m + 2]), lines = text(w[m + 3]).split(String.fromCharCode(10));
      var body = new Uint8Array(memory.buffer).slice(w[m + 4], w[m + 4] + w[m + 5]);
      var timeoutMs = w[m + 6], maxBody = w[m + 8];
      var abort = new AbortController();
      function finish(status, reason, parts, length) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        answer(status, reason, parts, length);
      }
      var timer = setTimeout(function () {
        abort.abort();
        finish(0, 1, [], 0);
      }, timeoutMs > 0 ? timeoutMs : 2147483647);
      var headers = new Headers();
      for (var i = 0; i + 1 < lines.length; i += 2) headers.append(lines[i], lines[i + 1]);
      return fetch(url, { method: 'POST', headers: headers, body: body, redirect: 'manual', signal: abort.signal,
                          cache: 'no-store', credentials: 'omit' }).then(function (response) {
        // A redirect that was not followed shows neither its status nor its address.
        if (response.type == 'opaqueredirect') return finish(0, 2, [], 0);
        var parts = [], length = 0, reader = response.body ? response.body.getReader() : null;
        if (!reader) return finish(response.status, 0, [], 0);
        function more() {
          return reader.read().then(function (part) {
            if (done) return;
            if (part.done) return finish(response.status, 0, parts, length);
            // Past the cap the answer is dropped where it stands: nothing more is read.
            if (length + part.value.length > maxBody) {
              abort.abort();
              return finish(0, 3, [], 0);
            }
            parts.push(part.value);
            length += part.value.length;
            return more();
          });
        }
        return more();
      }).catch(function () { finish(0, abort.signal.aborted ? 1 : 4, [], 0); });
    }
    function next() {
      var w = words(), state = Atomics.load(w, m);
      if (state == 1) return ask().then(next, next);
      var wait = Atomics.waitAsync(w, m, state);
      (wait.async ? wait.value : Promise.resolve()).then(next);
    }
    next();
  }
  var source = URL.createObjectURL(new Blob(['onmessage = function (e) { (' + serve.toString() +
    ')(e.data.memory, e.data.mailbox); };'], { type: 'text/javascript' }));
  try {
    new Worker(source).postMessage({ memory: wasmMemory, mailbox: mailbox });
    return 1;
  } catch (e) {
    console.warn('skyguard: the HTTP worker could not start (' + e + '); requests go without it');
    return 0;
  }
};
