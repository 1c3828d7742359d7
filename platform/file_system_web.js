// The browser's half of the file-system layer (file_system_web.cpp): a table of the handles the
// C++ side holds by number, and the calls on them. The calls that wait for the browser are
// Asyncify imports: C++ is suspended until they answer.
//
// A folder is anything with the directory handle's interface (entries(), getDirectoryHandle(),
// getFileHandle()); the page registers the chosen one, under the name its paths begin with, in
// Module.pixanoteFolders (a Map), before a command runs.
mergeInto(LibraryManager.library, {
  $PixanoteHandles: {
    table: [null],
    free: [],
    add: function (entry) {
      if (PixanoteHandles.free.length) {
        const number = PixanoteHandles.free.pop();
        PixanoteHandles.table[number] = entry;
        return number;
      }
      PixanoteHandles.table.push(entry);
      return PixanoteHandles.table.length - 1;
    },
    get: function (number) {
      return PixanoteHandles.table[number] || null;
    },
    remove: function (number) {
      if (PixanoteHandles.table[number]) {
        PixanoteHandles.forgetFiles(PixanoteHandles.table[number]);
        PixanoteHandles.table[number] = null;
        PixanoteHandles.free.push(number);
      }
    },
    // The file handles a held folder's listing met, by name (entry.files), so that opening,
    // testing or replacing a file there skips asking the folder for it: a round trip to the
    // browser's storage, about a millisecond each. A handle stands for the name in its folder,
    // not for the file that was there: a file put there since is the one it reaches, and when
    // it fails (nothing there any more, a folder in its place; a file of the page's folder in
    // memory writes only through a handle its folder gave) the call asks the folder, as
    // without it, and answers what that answers.
    // Each handle held costs the page's and the browser's processes some KiB (about 9 together,
    // measured in Chromium): at most kKeptFiles are kept in all, the rest asked for each time.
    kKeptFiles: 4096,
    keptFiles: 0,
    keepFile: function (entry, name, handle) {
      if (!entry.files)
        return;
      if (!entry.files.has(name)) {
        if (PixanoteHandles.keptFiles >= PixanoteHandles.kKeptFiles)
          return;
        ++PixanoteHandles.keptFiles;
      }
      entry.files.set(name, handle);
    },
    forgetFiles: function (entry) {
      if (entry.files) {
        PixanoteHandles.keptFiles -= entry.files.size;
        entry.files = null;
      }
    },
    // What `use` makes of the file handle for a place: the one its folder's listing kept, and
    // when there is none or that fails, the one the folder gives now (getFileHandle's
    // `options`), which is kept in its place for the next call.
    withFile: async function (place, options, use) {
      const kept = place.entry && place.entry.files && place.entry.files.get(place.name);
      if (kept) {
        try {
          return await use(kept);
        } catch (error) {
        }
      }
      const handle = await place.folder.getFileHandle(place.name, options);
      const result = await use(handle);
      if (place.entry)
        PixanoteHandles.keepFile(place.entry, place.name, handle);
      return result;
    },
    // True when the file at `handle` holds exactly `contents`; false when it holds anything
    // else or cannot be read.
    holds: async function (handle, contents) {
      try {
        const file = await handle.getFile();
        if (file.size !== contents.length)
          return false;
        if (!PixanoteHandles.reader)
          PixanoteHandles.reader = new FileReaderSync();
        const old = new Uint8Array(PixanoteHandles.reader.readAsArrayBuffer(file));
        for (let i = 0; i < old.length; ++i)
          if (old[i] !== contents[i])
            return false;
        return true;
      } catch (error) {
        return false;
      }
    },
    // The browser's refusals as the C library's error numbers, which the messages word.
    errnoOf: function (error) {
      switch (error && error.name) {
        case "NotFoundError":
          return {{{ cDefine('ENOENT') }}};
        case "TypeMismatchError":
          return {{{ cDefine('EISDIR') }}};
        case "NotAllowedError":
        case "SecurityError":
        case "NoModificationAllowedError":
          return {{{ cDefine('EACCES') }}};
        case "TypeError":  // a name the browser does not take ("..", one with a "/")
          return {{{ cDefine('EINVAL') }}};
        case "QuotaExceededError":
          return {{{ cDefine('ENOSPC') }}};
        case "InvalidModificationError":
          return {{{ cDefine('EBUSY') }}};
        default:
          return {{{ cDefine('EIO') }}};
      }
    },
    // The names of a path from a registered root ("root/a/b": root, a and b); null for one
    // that climbs with "..".
    namesOf: function (path) {
      const names = path.split("/").filter((name) => name !== "" && name !== ".");
      return names.includes("..") ? null : names;
    },
    // The folder `names` lead to from the registered root they begin with; null when there is
    // no such root, and the browser's refusal when a folder on the way is missing.
    folderAlong: async function (names) {
      let folder = Module["pixanoteFolders"] && Module["pixanoteFolders"].get(names[0]);
      if (!folder)
        return null;
      for (let i = 1; i < names.length; ++i)
        folder = await folder.getDirectoryHandle(names[i]);
      return folder;
    },
    // The folder a path from a registered root lies in, and its last name: for "root/a/b",
    // root's folder "a" and "b". Nothing when the root is unknown or a folder on the way is
    // missing.
    parentOf: async function (path) {
      const names = PixanoteHandles.namesOf(path);
      if (!names || names.length < 2)
        return null;
      const folder = await PixanoteHandles.folderAlong(names.slice(0, -1));
      return folder ? {folder: folder, name: names[names.length - 1]} : null;
    },
    // The folder and name a call names: in a held folder, or by a whole path.
    placeOf: async function (folderNumber, namePointer) {
      const name = UTF8ToString(namePointer);
      if (folderNumber === 0)
        return PixanoteHandles.parentOf(name);
      const entry = PixanoteHandles.get(folderNumber);
      return entry && entry.folder ? {folder: entry.folder, name: name, entry: entry} : null;
    },
  },

  pixanote_web_open_folder__deps: ['$PixanoteHandles'],
  pixanote_web_open_folder: function (folderNumber, namePointer) {
    return Asyncify.handleAsync(async () => {
      try {
        if (folderNumber === 0) {
          const names = PixanoteHandles.namesOf(UTF8ToString(namePointer));
          const folder =
              names && names.length > 0 ? await PixanoteHandles.folderAlong(names) : null;
          return folder ? PixanoteHandles.add({folder: folder}) : -{{{ cDefine('ENOENT') }}};
        }
        const place = await PixanoteHandles.placeOf(folderNumber, namePointer);
        if (!place)
          return -{{{ cDefine('ENOENT') }}};
        const folder = await place.folder.getDirectoryHandle(place.name);
        return PixanoteHandles.add({folder: folder});
      } catch (error) {
        const code = PixanoteHandles.errnoOf(error);
        return -(code === {{{ cDefine('EISDIR') }}} ? {{{ cDefine('ENOTDIR') }}} : code);
      }
    });
  },

  pixanote_web_list__deps: ['$PixanoteHandles', 'malloc'],
  pixanote_web_list: function (folderNumber, lengthPointer) {
    return Asyncify.handleAsync(async () => {
      const entry = PixanoteHandles.get(folderNumber);
      const records = [];
      let total = 0;
      try {
        if (!entry || !entry.folder)
          throw new DOMException("not a folder", "NotFoundError");
        PixanoteHandles.forgetFiles(entry);
        entry.files = new Map();
        const iterator = entry.folder.entries();
        for (;;) {
          const next = await iterator.next();
          if (next.done)
            break;
          const name = next.value[0];
          const handle = next.value[1];
          const bytes = new TextEncoder().encode(name);
          records.push({folder: handle.kind === "directory", bytes: bytes});
          total += 5 + bytes.length;
          if (handle.kind === "file")
            PixanoteHandles.keepFile(entry, name, handle);
        }
      } catch (error) {
        HEAP32[lengthPointer >> 2] = -PixanoteHandles.errnoOf(error);
        return 0;
      }
      const buffer = _malloc(Math.max(total, 1));
      if (!buffer) {
        HEAP32[lengthPointer >> 2] = -{{{ cDefine('ENOMEM') }}};
        return 0;
      }
      let at = buffer;
      for (const record of records) {
        HEAPU8[at] = record.folder ? 68 : 70;  // "D", "F"
        const length = record.bytes.length;
        HEAPU8[at + 1] = length & 255;
        HEAPU8[at + 2] = (length >>> 8) & 255;
        HEAPU8[at + 3] = (length >>> 16) & 255;
        HEAPU8[at + 4] = (length >>> 24) & 255;
        HEAPU8.set(record.bytes, at + 5);
        at += 5 + length;
      }
      HEAP32[lengthPointer >> 2] = total;
      return buffer;
    });
  },

  pixanote_web_close__deps: ['$PixanoteHandles'],
  pixanote_web_close: function (number) {
    PixanoteHandles.remove(number);
  },

  pixanote_web_open_file__deps: ['$PixanoteHandles'],
  pixanote_web_open_file: function (folderNumber, namePointer, sizePointer) {
    return Asyncify.handleAsync(async () => {
      try {
        const place = await PixanoteHandles.placeOf(folderNumber, namePointer);
        if (!place)
          return -{{{ cDefine('ENOENT') }}};
        const file = await PixanoteHandles.withFile(place, {}, (handle) => handle.getFile());
        HEAPF64[sizePointer >> 3] = file.size;
        return PixanoteHandles.add({file: file});
      } catch (error) {
        return -PixanoteHandles.errnoOf(error);
      }
    });
  },

  pixanote_web_stat__deps: ['$PixanoteHandles'],
  pixanote_web_stat: function (folderNumber, namePointer, sizePointer, modifiedPointer) {
    return Asyncify.handleAsync(async () => {
      let place = null;
      try {
        place = await PixanoteHandles.placeOf(folderNumber, namePointer);
        if (!place)
          return 0;
        const file = await PixanoteHandles.withFile(place, {}, (handle) => handle.getFile());
        HEAPF64[sizePointer >> 3] = file.size;
        HEAPF64[modifiedPointer >> 3] = file.lastModified;
        return 1;
      } catch (error) {
        if (!place || !error || error.name !== "TypeMismatchError")
          return 0;
      }
      try {
        await place.folder.getDirectoryHandle(place.name);
        return 2;
      } catch (error) {
        return 0;
      }
    });
  },

  // Synchronous: the module runs in a worker, where FileReaderSync reads a slice at once.
  // Each read is a round trip to the browser's storage (about a millisecond), whatever its
  // size up to a few hundred KiB: so a small file is read whole at its first read and its
  // further reads (a TGA's pixels after its header, a JPEG's next 4 KiB) come from that copy,
  // and nothing is asked for past the end. The File is the snapshot open_file took: a read of
  // it after the file changed fails; once a small file is copied, a change goes unseen, as
  // when a file is read in one go.
  pixanote_web_read__deps: ['$PixanoteHandles'],
  pixanote_web_read: function (fileNumber, offset, buffer, size) {
    const entry = PixanoteHandles.get(fileNumber);
    if (!entry || !entry.file)
      return -{{{ cDefine('EBADF') }}};
    const kReadWhole = 512 * 1024;
    try {
      if (offset >= entry.file.size)
        return 0;
      if (!PixanoteHandles.reader)
        PixanoteHandles.reader = new FileReaderSync();
      if (!entry.bytes && entry.file.size <= kReadWhole)
        entry.bytes = new Uint8Array(PixanoteHandles.reader.readAsArrayBuffer(entry.file));
      const bytes = entry.bytes
          ? entry.bytes.subarray(offset, offset + size)
          : new Uint8Array(PixanoteHandles.reader.readAsArrayBuffer(
                entry.file.slice(offset, offset + size)));
      HEAPU8.set(bytes, buffer);
      return bytes.length;
    } catch (error) {
      return -{{{ cDefine('EIO') }}};
    }
  },

  pixanote_web_replace__deps: ['$PixanoteHandles'],
  pixanote_web_replace: function (folderNumber, namePointer, bytes, size) {
    return Asyncify.handleAsync(async () => {
      const contents = HEAPU8.slice(bytes, bytes + size);
      let writable = null;
      try {
        const place = await PixanoteHandles.placeOf(folderNumber, namePointer);
        if (!place)
          return {{{ cDefine('ENOENT') }}};
        // A file the folder's listing met that holds these very bytes is left as it is: a
        // rerun over a folder described before then writes nothing, where each replacement
        // costs three round trips to the browser's storage. Its bytes are what a rewrite
        // would leave.
        const kept = place.entry && place.entry.files && place.entry.files.get(place.name);
        if (kept && (await PixanoteHandles.holds(kept, contents)))
          return 0;
        writable = await PixanoteHandles.withFile(place, {create: true},
                                                  (handle) => handle.createWritable());
      } catch (error) {
        return PixanoteHandles.errnoOf(error);
      }
      try {
        // The write and the close go to the stream together: the close waits for the write.
        // One after the other: handing the close over before the write is done was measured
        // slower, not faster.
        await writable.write(contents);
        await writable.close();
        return 0;
      } catch (error) {
        try {
          await writable.abort();
        } catch (ignored) {
        }
        return -1;
      }
    });
  },
});
