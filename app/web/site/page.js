// The page: the window's job in the browser. It keeps the options in the browser's storage,
// asks for a folder (a picked one it may write into, or one it may only read), hands each
// command to the worker that runs the module, and shows what the module says: the log's lines
// as the window's log pane shows them, its messages and failures in a box, the zip of the
// descriptors where it could not write them into the folder.
"use strict";

const kStorageKey = "pixanote.options";
// The module's commands (web_main.cpp).
const kCommands = {OpenFolder1: 0, CheckFolder1: 1};

const worker = new Worker("worker.js");
// Where the browser can write into a folder the user picks (File System Access); elsewhere,
// and with ?zip, the folder is read and the descriptors come as one zip.
const canWrite = "showDirectoryPicker" in window && !new URLSearchParams(location.search).has("zip");

let page = null;  // the module's texts (page_text.h)
let lastRun = null;  // the promise of the last command's result
let running = null;  // the command in progress: {resolve, result}
let readyResolve;
const ready = new Promise((resolve) => (readyResolve = resolve));

const element = (id) => document.getElementById(id);

// The options the user set, by their settings' names; the others keep their defaults.
function storedOptions() {
  try {
    const stored = JSON.parse(localStorage.getItem(kStorageKey));
    return stored && typeof stored === "object" ? stored : {};
  } catch (error) {
    return {};
  }
}

function optionValue(option) {
  const stored = storedOptions();
  return option.name in stored ? Boolean(stored[option.name]) : option.default;
}

function storeOptions(values) {
  const stored = storedOptions();
  Object.assign(stored, values);
  localStorage.setItem(kStorageKey, JSON.stringify(stored));
  showOptions();
}

// One bit for each option, in the page text's order: the value in force, or whether the user
// set it (the module tells from that which kinds the user has met, as from a settings file).
function optionBits(bitOf = optionValue) {
  let bits = 0;
  page.options.forEach((option, index) => {
    if (bitOf(option))
      bits |= 1 << index;
  });
  return bits;
}

const optionStored = (option) => option.name in storedOptions();

function showOptions() {
  for (const option of page.options)
    element("option-" + option.name).checked = optionValue(option);
}

// The log pane: whole lines, and at the end at most one progress line, replaced as it changes.
// What comes between two frames is shown at once, at the next: a scan of many images logs
// thousands of lines, which one at a time would lay the page out as often.
const log = {
  pending: [],
  progress: undefined,  // the progress text to show at the next frame; "" takes it away
  progressNode: null,
  scheduled: false,
  append(line) {
    this.pending.push(line);
    this.schedule();
  },
  showProgress(text) {
    this.progress = text;
    this.schedule();
  },
  schedule() {
    if (!this.scheduled) {
      this.scheduled = true;
      requestAnimationFrame(() => this.show());
    }
  },
  show() {
    this.scheduled = false;
    const pane = element("log");
    if (this.pending.length > 0) {
      const lines = document.createTextNode(this.pending.join("\n") + "\n");
      this.pending = [];
      pane.insertBefore(lines, this.progressNode);
    }
    if (this.progress !== undefined) {
      if (this.progress === "") {
        if (this.progressNode)
          this.progressNode.remove();
        this.progressNode = null;
      } else {
        if (!this.progressNode)
          this.progressNode = pane.appendChild(document.createTextNode(""));
        this.progressNode.data = this.progress + "\n";
      }
      this.progress = undefined;
    }
    pane.scrollTop = pane.scrollHeight;
  },
};

// Messages and failures, one box at a time, in the order they came.
const boxes = {
  queue: [],
  show(text) {
    this.queue.push(text);
    if (this.queue.length === 1)
      this.next();
  },
  next() {
    if (this.queue.length === 0)
      return;
    element("message-text").textContent = this.queue[0];
    element("message").showModal();
  },
};

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === "ready") {
    page = message.page;
    buildPage();
    readyResolve();
  } else if (message.type === "say") {
    const result = running && running.result;
    if (message.kind === "log") {
      log.append(message.text);
      if (result)
        result.lines.push(message.text);
    } else if (message.kind === "progress") {
      log.showProgress(message.text);
    } else if (message.kind === "message" || message.kind === "failure") {
      if (result)
        result[message.kind === "message" ? "messages" : "failures"].push(message.text);
      boxes.show(message.text);
    }
  } else if (message.type === "done") {
    const finished = running;
    running = null;
    setBusy(false);
    finished.result.ok = message.ok;
    finished.result.milliseconds = message.milliseconds;
    finished.result.memoryBytes = message.memoryBytes;
    if (message.zip)
      finished.result.zip = offerZip(finished.name, message.zip, message.written);
    finished.resolve(finished.result);
  }
};

function setBusy(busy) {
  for (const id of Object.keys(kCommands))
    element(id).disabled = busy || !page;
}

// Runs a command on a folder: {handle} for one the browser may write into, {name, files} for
// one it only read. Resolves, once the command is over, with what it said.
function run(commandName, target) {
  if (running)
    return Promise.reject(new Error("busy"));
  const request = {command: kCommands[commandName], options: optionBits(),
                   stored: optionBits(optionStored)};
  if (target.handle) {
    request.name = target.handle.name;
    request.folder = target.handle;
  } else {
    request.name = target.name;
    request.files = target.files;
  }
  element("zip").hidden = true;
  setBusy(true);
  lastRun = new Promise((resolve) => {
    running = {resolve: resolve, name: request.name,
               result: {lines: [], messages: [], failures: []}};
    worker.postMessage(request);
  });
  return lastRun;
}

function offerZip(name, bytes, count) {
  const blob = new Blob([bytes], {type: "application/zip"});
  const paragraph = element("zip");
  paragraph.textContent = "";
  const link = document.createElement("a");
  link.id = "zip-link";
  link.href = URL.createObjectURL(blob);
  link.download = name + "-descriptors.zip";
  link.textContent = "Download " + link.download;
  paragraph.append(link, " and unpack it into the folder \"" + name + "\", over its files: it " +
                   "holds the " + count + (count === 1 ? " descriptor" : " descriptors") +
                   " written.");
  paragraph.hidden = false;
  return blob;
}

// A folder the user chose with the file input: its name and its files by their paths in it.
function filesOfInput(fileList) {
  const files = [];
  let name = "";
  for (const file of fileList) {
    const path = file.webkitRelativePath || file.name;
    const slash = path.indexOf("/");
    if (slash < 0)
      continue;
    name = path.slice(0, slash);
    files.push({path: path.slice(slash + 1), file: file});
  }
  return {name: name, files: files};
}

let inputCommand = null;

async function chooseAndRun(commandName) {
  if (!canWrite) {
    inputCommand = commandName;
    element("folder-input").value = "";
    element("folder-input").click();
    return;
  }
  let handle;
  try {
    handle = await window.showDirectoryPicker(
        {id: "pixanote", mode: commandName === "OpenFolder1" ? "readwrite" : "read"});
  } catch (error) {
    return;  // cancelled
  }
  await run(commandName, {handle: handle});
}

// A dropped folder's files, read through the entry interface every browser has.
async function filesOfEntry(entry) {
  const files = [];
  async function walk(folder, path) {
    const reader = folder.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0)
        break;
      for (const child of batch) {
        if (child.isDirectory)
          await walk(child, path + child.name + "/");
        else
          files.push({path: path + child.name,
                      file: await new Promise((resolve, reject) => child.file(resolve, reject))});
      }
    }
  }
  await walk(entry, "");
  return {name: entry.name, files: files};
}

async function dropped(event) {
  event.preventDefault();
  document.body.classList.remove("dragging");
  if (running || !page)
    return;
  const item = [...event.dataTransfer.items].find((candidate) => candidate.kind === "file");
  if (!item)
    return;
  // Both must be asked for before the first wait: the items go once the handler returns.
  const handlePromise = canWrite && item.getAsFileSystemHandle ? item.getAsFileSystemHandle()
                                                               : null;
  const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
  if (handlePromise) {
    const handle = await handlePromise;
    if (handle && handle.kind === "directory") {
      if ((await handle.requestPermission({mode: "readwrite"})) === "granted")
        await run("OpenFolder1", {handle: handle});
      return;
    }
  } else if (entry && entry.isDirectory) {
    await run("OpenFolder1", await filesOfEntry(entry));
    return;
  }
  boxes.show("Drop a folder: the browser cannot write beside a single file.");
}

function buildPage() {
  element("product").textContent = page.product;
  element("Options1").textContent = page.menus.Options1;
  for (const [id, caption] of Object.entries(page.commands))
    element(id).textContent = caption;
  const options = element("options");
  for (const option of page.options) {
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "checkbox";
    box.id = "option-" + option.name;
    box.addEventListener("change", () => storeOptions({[option.name]: box.checked}));
    label.append(box, " " + option.caption);
    options.append(label);
  }
  showOptions();
  element("about-product").textContent = page.product;
  element("about-version").textContent = page.version;
  for (const text of page.about) {
    const paragraph = document.createElement("p");
    paragraph.textContent = text;
    element("about-texts").append(paragraph);
  }
  element("how").textContent = canWrite
      ? "Pixanote writes the descriptors into the folder you choose or drop here, beside the " +
            "images: the browser asks you to allow it. Nothing leaves this computer."
      : "This browser cannot write into a folder: Pixanote reads the folder you choose or drop " +
            "here and gives you the descriptors it writes as one zip, to unpack over the folder. " +
            "Nothing leaves this computer.";
  element("how").hidden = false;
  setBusy(false);
}

element("OpenFolder1").addEventListener("click", () => chooseAndRun("OpenFolder1"));
element("CheckFolder1").addEventListener("click", () => chooseAndRun("CheckFolder1"));
element("About1").addEventListener("click", () => element("about").showModal());
element("message").addEventListener("close", () => {
  boxes.queue.shift();
  boxes.next();
});
element("folder-input").addEventListener("change", (event) => {
  const chosen = filesOfInput(event.target.files);
  if (chosen.name && inputCommand)
    run(inputCommand, chosen);
});
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  document.body.classList.add("dragging");
});
document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
document.addEventListener("drop", dropped);

if ("serviceWorker" in navigator)
  navigator.serviceWorker.register("service-worker.js");

// What the page's own tests drive: the same run the buttons start, on a folder they made.
window.pixanote = {
  ready: ready,
  canWrite: canWrite,
  run: run,
  // As the buttons do: the folder chooser, then the command.
  chooseFolder: chooseAndRun,
  get lastRun() {
    return lastRun;
  },
  storeOptions: storeOptions,
  logText: () => element("log").textContent,
};
