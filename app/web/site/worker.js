// Runs the module, off the page's thread: the page posts a command with its folder, the worker
// runs it and posts back what it says, line by line, then that it is done (with the zip of the
// descriptors it wrote, for a folder the page could only read).
"use strict";

importScripts("folder_in_memory.js", "pixanote-web.js");

const modulePromise = PixanoteModule();

// The kinds of text the module says (web_user_interface.cpp).
const kSaid = ["log", "message", "failure", "progress", "beep"];

modulePromise.then((module) => {
  const pointer = module._pixanote_web_page_text();
  const text = module.UTF8ToString(pointer);
  module._free(pointer);
  postMessage({type: "ready", page: JSON.parse(text)});
});

// The written files as pixanote_web_zip takes them: for each, the path's length, the path, the
// bytes' length, the bytes; lengths 4 bytes little-endian.
function packed(written) {
  const encoder = new TextEncoder();
  const parts = [];
  let total = 0;
  for (const [path, bytes] of written) {
    const name = encoder.encode(path);
    parts.push(name, bytes);
    total += 8 + name.length + bytes.length;
  }
  const buffer = new Uint8Array(total);
  const view = new DataView(buffer.buffer);
  let at = 0;
  for (const part of parts) {
    view.setUint32(at, part.length, true);
    buffer.set(part, at + 4);
    at += 4 + part.length;
  }
  return buffer;
}

function zipOf(module, written) {
  const bytes = packed(written);
  const input = module._malloc(Math.max(bytes.length, 1));
  const size = module._malloc(4);
  module.HEAPU8.set(bytes, input);
  const zip = module._pixanote_web_zip(input, bytes.length, size);
  module._free(input);
  const length = module.HEAP32[size >> 2];
  module._free(size);
  if (!zip)
    return null;
  const copy = module.HEAPU8.slice(zip, zip + length);
  module._free(zip);
  return copy;
}

// One command at a time: the page waits for "done" before it posts the next.
onmessage = async (event) => {
  const request = event.data;
  const module = await modulePromise;
  let folder = request.folder;
  if (request.files)
    folder = FolderInMemory.fromFiles(request.name, request.files);
  module.pixanoteFolders = new Map([[request.name, folder]]);
  module.pixanoteSay = (kind, text) => postMessage({type: "say", kind: kSaid[kind], text: text});
  const started = performance.now();
  let ok = false;
  try {
    ok = (await module.ccall("pixanote_web_run", "number", ["number", "string", "number", "number"],
                             [request.command, request.name, request.options, request.stored],
                             {async: true})) !== 0;
  } catch (error) {
    postMessage({type: "say", kind: "failure", text: String(error)});
  }
  const done = {type: "done", ok: ok, milliseconds: performance.now() - started,
                memoryBytes: module.HEAPU8.length};
  if (request.files && folder.written.size > 0) {
    done.zip = zipOf(module, folder.written);
    done.written = folder.written.size;
  }
  module.pixanoteFolders = new Map();
  postMessage(done);
};
