// Runs inside the module: the store folder on IndexedDB, the page's hooks the game calls.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The stored files are read into memory before the game starts.
  Module.addRunDependency('vellomar-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('store: cannot read the saved files from IndexedDB (' + err + '); starting empty');
    Module.removeRunDependency('vellomar-store');
  });

  // Each flush of the store ends by renaming its new file over the old one: then the folder is
  // written to IndexedDB. One write at a time; another one follows when more changed meanwhile.
  var syncing = false, again = false, failures = 0;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (failures++ === 0) console.error('store: cannot save to IndexedDB (' + err + '); the game goes on');
      } else if (failures > 0) {
        console.log('store: saved to IndexedDB again after ' + failures + ' failed saves');
        failures = 0;
      }
      if (!err) Module.vellomarStoreSaves++;
      if (again) { again = false; sync(); }
    });
  }
  Module.vellomarSyncStore = sync;
  Module.vellomarStoreSaves = 0;
  Module.vellomarStoreIdle = function () { return !syncing && !again; };
  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    var result = rename.apply(FS, arguments);
    if (String(newPath).indexOf('/data/') === 0) sync();
    return result;
  };
});

if (!Module.vellomarLanguage) {
  Module.vellomarLanguage = function () {
    var lang = (typeof navigator !== 'undefined' && navigator.language) || '';
    return lang.slice(0, 2).toLowerCase();
  };
}
if (Module.vellomarRunUntil === undefined) Module.vellomarRunUntil = Infinity;
if (!Module.vellomarFrameDone) Module.vellomarFrameDone = function () {};

// The share picture: the Web Share API where the browser can share files, else a download.
Module.vellomarShare = function (bytes) {
  var name = 'Image_Save.png';
  var blob = new Blob([bytes], { type: 'image/png' });
  function download() {
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }
  try {
    var file = new File([blob], name, { type: 'image/png' });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file] }).catch(function (e) {
        if (!e || e.name !== 'AbortError') download();
      });
      return;
    }
  } catch (e) { /* no File or no share: download */ }
  download();
};
