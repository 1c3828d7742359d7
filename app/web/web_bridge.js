// How the module's user interface reaches the page: the worker that runs the module sets
// Module.pixanoteSay(kind, text) before a command; each text arrives as the module wrote it.
mergeInto(LibraryManager.library, {
  pixanote_web_say: function (kind, text, length) {
    const bytes = HEAPU8.slice(text, text + length);
    Module["pixanoteSay"](kind, new TextDecoder().decode(bytes));
  },
});
