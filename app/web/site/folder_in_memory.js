// A folder the browser lets the page read but not write (Firefox, Safari: a folder chosen with
// <input type=file webkitdirectory>, or dropped), with the directory handle's interface, so that
// the module walks it as it walks a picked folder. What the module writes is kept here, by its
// path inside the folder, for the zip the page offers instead.
"use strict";

class FileInMemory {
  constructor(name, file) {
    this.kind = "file";
    this.name = name;
    this.file = file;
  }
  async getFile() {
    return this.file;
  }
}

class FolderInMemory {
  // `written`: the Map of path -> bytes that the whole tree shares; `path`: this folder's path
  // inside the chosen one ("" for the chosen folder itself, else ending in "/").
  constructor(name, written, path) {
    this.kind = "directory";
    this.name = name;
    this.children = new Map();
    this.written = written;
    this.path = path;
  }

  // The tree of `files`: each {path, file}, where path is the file's path inside the chosen
  // folder ("sub/wall.tga"), as webkitRelativePath gives it less its first name.
  static fromFiles(name, files) {
    const root = new FolderInMemory(name, new Map(), "");
    for (const {path, file} of files) {
      const names = path.split("/").filter((part) => part !== "");
      if (names.length === 0)
        continue;
      let folder = root;
      for (const part of names.slice(0, -1)) {
        let next = folder.children.get(part);
        if (!next) {
          next = new FolderInMemory(part, root.written, folder.path + part + "/");
          folder.children.set(part, next);
        }
        if (next.kind !== "directory")
          break;
        folder = next;
      }
      const last = names[names.length - 1];
      if (folder.kind === "directory" && !folder.children.has(last))
        folder.children.set(last, new FileInMemory(last, file));
    }
    return root;
  }

  entries() {
    const pairs = [...this.children.entries()];
    let index = 0;
    return {
      next: async () => (index < pairs.length ? {done: false, value: pairs[index++]}
                                                : {done: true, value: undefined}),
    };
  }

  static refuse(name) {
    throw new DOMException(name, name);
  }

  async getDirectoryHandle(name) {
    const child = this.children.get(name);
    if (!child)
      FolderInMemory.refuse("NotFoundError");
    if (child.kind !== "directory")
      FolderInMemory.refuse("TypeMismatchError");
    return child;
  }

  async getFileHandle(name, options) {
    if (name === "" || name === "." || name === ".." || name.includes("/"))
      throw new TypeError("Name is not allowed.");
    let child = this.children.get(name);
    if (child && child.kind !== "file")
      FolderInMemory.refuse("TypeMismatchError");
    if (!child) {
      if (!options || !options.create)
        FolderInMemory.refuse("NotFoundError");
      child = new FileInMemory(name, new File([], name));
      this.children.set(name, child);
    }
    const folder = this;
    child.createWritable = async () => {
      const parts = [];
      return {
        write: async (bytes) => {
          parts.push(bytes);
        },
        close: async () => {
          const file = new File(parts, name);
          child.file = file;
          folder.written.set(folder.path + name, new Uint8Array(await file.arrayBuffer()));
        },
        abort: async () => {},
      };
    };
    return child;
  }
}
