// SPDX-License-Identifier: GPL-3.0-or-later
// The exact binary value behind a result's text, as the desktop windows
// offer it: the text as the field's tooltip, a short form as its accessible
// description, and the panel "Přesná hodnota…" with the text to select,
// "Kopírovat" (which copies every digit) and "Zavřít". The texts come from
// the core ({ text, full, short }); nothing here computes them.
//
// A result field has a small button beside it that opens the panel; a
// table cell opens it with Enter, Shift+F10, the context-menu key or the
// right mouse button (a long press on a touch screen). Once a field's text
// is no longer the one the program wrote (the user typed into it), the
// field offers no explanation.
//
// A result of quadsum's "Výpočet", divergo's order of summation, the sum at
// the end of divergo's stagnation run and a value cell of eulerlim's tables
// have a second tab in their panel, "Průběh chyby": how the result got where
// it is along n (up to the k or N of the command that wrote it, over the
// run's reports, down the table's rows), as the core draws and lists it
// (its picture at the screen's resolution, with the texts set here in the
// site's sans-serif face, its rows, "Kopírovat" for them as tab-separated
// text). The core computes it when the tab is first shown.

const MENU_TEXT = 'Přesná hodnota…';
const TITLE_PREFIX = 'Přesná hodnota – ';

let descriptionCount = 0;

/** Gives `element` the accessible description `text` (none for null),
 *  through a hidden element of its own. */
function describe(element, text) {
  let box = document.getElementById('ExactDescriptions');
  if (!box) {
    box = document.createElement('div');
    box.id = 'ExactDescriptions';
    box.hidden = true;
    document.body.append(box);
  }
  let id = element.dataset.exactDescription;
  let holder = id ? document.getElementById(id) : null;
  if (!holder) {
    descriptionCount += 1;
    id = `ExactDescription${descriptionCount}`;
    holder = document.createElement('span');
    holder.id = id;
    box.append(holder);
    element.dataset.exactDescription = id;
  }
  const tokens = (element.getAttribute('aria-describedby') || '').split(/\s+/).filter((t) => t !== '' && t !== id);
  if (text === null) {
    holder.textContent = '';
    if (tokens.length > 0) element.setAttribute('aria-describedby', tokens.join(' '));
    else element.removeAttribute('aria-describedby');
  } else {
    holder.textContent = text;
    element.setAttribute('aria-describedby', [...tokens, id].join(' '));
  }
}

// ---- the panel ------------------------------------------------------------

let panel = null;
let returnFocus = null;

function makePanel() {
  const dialog = document.createElement('dialog');
  dialog.id = 'ExactValuePanel';
  dialog.className = 'exact-panel';
  dialog.setAttribute('aria-labelledby', 'ExactValueTitle');
  dialog.innerHTML = `
    <h2 id="ExactValueTitle"></h2>
    <div class="exact-tabs" role="tablist" aria-labelledby="ExactValueTitle" hidden>
      <button id="ExactValueTab" type="button" role="tab" aria-selected="true" aria-controls="ExactValuePage">Přesná hodnota</button>
      <button id="ExactHistoryTab" type="button" role="tab" aria-selected="false" aria-controls="ExactHistoryPage" tabindex="-1">Průběh chyby</button>
    </div>
    <div id="ExactValuePage" class="exact-page">
      <textarea id="ExactValueText" readonly wrap="off" spellcheck="false" aria-label="přesná hodnota"></textarea>
      <div class="exact-buttons">
        <button id="ExactValueCopy" type="button" aria-describedby="ExactValueCopyHint">Kopírovat</button>
        <span id="ExactValueCopyHint" hidden>zkopíruje text se všemi číslicemi</span>
      </div>
    </div>
    <div id="ExactHistoryPage" class="exact-page history-page" role="tabpanel" aria-labelledby="ExactHistoryTab" hidden>
      <p id="ExactHistoryStatus" class="history-status" role="status"></p>
      <canvas id="ExactHistoryPlot" role="img" aria-label="graf průběhu chyby" aria-describedby="ExactHistoryDescription" width="560" height="320" hidden></canvas>
      <p id="ExactHistoryDescription" hidden></p>
      <p id="ExactHistoryCaption" class="history-caption" hidden></p>
      <div class="history-rows" role="region" aria-label="hodnoty průběhu chyby" tabindex="0" hidden>
        <table id="ExactHistoryRows"><thead><tr></tr></thead><tbody></tbody></table>
      </div>
      <div class="exact-buttons">
        <button id="ExactHistoryCopy" type="button" aria-describedby="ExactHistoryCopyHint" disabled>Kopírovat</button>
        <span id="ExactHistoryCopyHint" hidden>zkopíruje tabulku průběhu jako text oddělený tabulátory</span>
      </div>
    </div>
    <div class="exact-buttons">
      <button id="ExactValueClose" type="button">Zavřít</button>
    </div>`;
  document.body.append(dialog);
  dialog.querySelector('#ExactValueCopy').addEventListener('click', () => copyText(dialog.dataset.full || ''));
  dialog.querySelector('#ExactHistoryCopy').addEventListener('click', () => {
    if (shownHistory) copyText(shownHistory.tsv);
  });
  dialog.querySelector('#ExactValueClose').addEventListener('click', () => closePanel());
  const tabs = [dialog.querySelector('#ExactValueTab'), dialog.querySelector('#ExactHistoryTab')];
  tabs.forEach((tab, index) => {
    tab.addEventListener('click', () => selectTab(index));
    tab.addEventListener('keydown', (event) => {
      const to = { ArrowLeft: index - 1, ArrowRight: index + 1, Home: 0, End: tabs.length - 1 }[event.key];
      if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      selectTab((to + tabs.length) % tabs.length);
      tabs[(to + tabs.length) % tabs.length].focus();
    });
  });
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      closePanel();
    }
  });
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    closePanel();
  });
  return dialog;
}

// ---- the tab "Průběh chyby" -----------------------------------------------

// The picture's logical size, that of the desktop's panel.
const HISTORY_WIDTH = 560;
const HISTORY_HEIGHT = 320;

/** The device pixels per logical pixel of the picture: the screen's, times
 *  the scale at which the picture fits the tab (at most 1). The core draws
 *  it at that size, so that each pixel of the canvas is one pixel of the
 *  screen: a canvas the browser scales down is blurred. */
function historyRatio(page) {
  // The tab's width does not follow its content (style.css): what is left
  // of it inside its padding and the picture's border.
  const tab = getComputedStyle(page);
  const frame = getComputedStyle(page.querySelector('#ExactHistoryPlot'));
  const room = page.clientWidth - parseFloat(tab.paddingLeft) - parseFloat(tab.paddingRight) -
    parseFloat(frame.borderLeftWidth) - parseFloat(frame.borderRightWidth);
  const screen = window.devicePixelRatio || 1;
  if (!(room > 0) || room >= HISTORY_WIDTH) return screen;
  // Whole device pixels across, no more than there are.
  return Math.floor(room * screen) / HISTORY_WIDTH;
}

/** The core's picture of `source` at `ratio`, asked for once. */
function pictureOf(source, ratio) {
  source.pictures ??= new Map();
  if (!source.pictures.has(ratio)) {
    source.pictures.set(ratio, source.client.history(source.field, source.input, ratio, HISTORY_WIDTH, HISTORY_HEIGHT));
  }
  return source.pictures.get(ratio);
}

let panelHistory = null; // the history source of the field the panel shows
let shownHistory = null; // the history the tab shows

/** Shows tab 0 (the value) or 1 (the history), computing the history the
 *  first time its tab is shown. */
function selectTab(index) {
  if (!panel) return;
  const tabs = [panel.querySelector('#ExactValueTab'), panel.querySelector('#ExactHistoryTab')];
  const pages = [panel.querySelector('#ExactValuePage'), panel.querySelector('#ExactHistoryPage')];
  if (index === 1 && !panelHistory) index = 0;
  tabs.forEach((tab, i) => {
    tab.setAttribute('aria-selected', String(i === index));
    tab.tabIndex = i === index ? 0 : -1;
    pages[i].hidden = i !== index;
  });
  if (index === 1) showHistory(panelHistory);
}

/** Puts the history of `source` into the tab, asking the core for it once. */
async function showHistory(source) {
  const page = panel.querySelector('#ExactHistoryPage');
  if (shownHistory && shownHistory.source === source) {
    redrawHistory();
    return;
  }
  const status = page.querySelector('#ExactHistoryStatus');
  const parts = ['#ExactHistoryPlot', '#ExactHistoryCaption', '.history-rows'].map((s) => page.querySelector(s));
  const copy = page.querySelector('#ExactHistoryCopy');
  shownHistory = null;
  for (const part of parts) part.hidden = true;
  copy.disabled = true;
  status.hidden = false;
  status.textContent = 'Počítá se průběh chyby…';
  page.setAttribute('aria-busy', 'true');
  const ratio = historyRatio(page);
  const history = await pictureOf(source, ratio);
  // Another field, or the field's result withdrawn, meanwhile.
  if (panelHistory !== source) return;
  page.removeAttribute('aria-busy');
  if (!history) {
    status.textContent = 'Pro tento výsledek není průběh chyby k dispozici.';
    return;
  }
  await drawHistory(page.querySelector('#ExactHistoryPlot'), history, ratio);
  if (panelHistory !== source) return;
  fillRows(page.querySelector('#ExactHistoryRows'), history);
  page.querySelector('#ExactHistoryDescription').textContent = history.description;
  const caption = page.querySelector('#ExactHistoryCaption');
  // The picture says itself where rounding takes over; below it only what
  // the history notes besides.
  caption.textContent = history.note;
  for (const part of parts) part.hidden = part === caption && caption.textContent === '';
  status.textContent = '';
  status.hidden = true;
  copy.disabled = false;
  shownHistory = { source, tsv: history.tsv, ratio };
  page.dataset.shown = `${source.field} ${source.input}`;
}

/** Draws the shown history anew where the tab's width or the screen's
 *  pixel ratio (the browser's zoom) has changed its size. */
async function redrawHistory() {
  if (!panel || !shownHistory || panel.querySelector('#ExactHistoryPage').hidden) return;
  const page = panel.querySelector('#ExactHistoryPage');
  const shown = shownHistory;
  const ratio = historyRatio(page);
  if (ratio === shown.ratio) return;
  shown.ratio = ratio;
  const history = await pictureOf(shown.source, ratio);
  if (shownHistory !== shown || shown.ratio !== ratio || !history) return;
  await drawHistory(page.querySelector('#ExactHistoryPlot'), history, ratio);
}
// Once the window has stopped changing: each new size costs the core a
// picture.
let resizeTimer = 0;
window.addEventListener('resize', () => {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(redrawHistory, 150);
});

/** Draws the core's picture, drawn at `ratio`, into `canvas`: its pixels
 *  as they are, then each text cell in the site's sans-serif face, as the
 *  desktop's panel sets them. The canvas has the picture's device pixels,
 *  and its CSS size is as many screen pixels. */
async function drawHistory(canvas, history, ratio) {
  const sizes = [...new Set(history.cells.map((c) => c.pixelSize))];
  await Promise.all(sizes.map((size) => document.fonts.load(`${size}px "NL Sans"`)));
  canvas.width = history.width;
  canvas.height = history.height;
  const screen = window.devicePixelRatio || 1;
  canvas.style.width = `${history.width / screen}px`;
  canvas.style.aspectRatio = `${history.width} / ${history.height}`;
  canvas.dataset.ratio = String(ratio);
  const context = canvas.getContext('2d');
  const rgba = new Uint8ClampedArray(history.rgba.buffer, history.rgba.byteOffset, history.rgba.length);
  context.putImageData(new ImageData(rgba, history.width, history.height), 0, 0);
  context.textBaseline = 'alphabetic';
  const align = { TopLeft: 'left', TopCentre: 'center', TopRight: 'right', MiddleRight: 'right' };
  for (const cell of history.cells) {
    context.font = `${cell.pixelSize}px "NL Sans"`;
    context.fillStyle = cell.colour;
    context.textAlign = align[cell.anchor] ?? 'left';
    const metrics = context.measureText(cell.text);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    const height = ascent + Math.ceil(metrics.fontBoundingBoxDescent);
    // The text hangs from the point, or its line is centred on it.
    const top = cell.anchor === 'MiddleRight' ? cell.y - Math.floor(height / 2) : cell.y;
    context.fillText(cell.text, cell.x, top + ascent);
  }
  canvas.dataset.drawn = 'true';
}

function fillRows(table, history) {
  const head = document.createElement('tr');
  for (const heading of history.headings) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = heading;
    head.append(th);
  }
  table.tHead.replaceChildren(head);
  const body = document.createElement('tbody');
  for (const row of history.rows) {
    const tr = document.createElement('tr');
    row.forEach((text, i) => {
      const cell = document.createElement(i === 0 ? 'th' : 'td');
      if (i === 0) cell.scope = 'row';
      cell.textContent = text;
      tr.append(cell);
    });
    body.append(tr);
  }
  table.replaceChild(body, table.tBodies[0]);
  // The last row is the field's own value.
  const scroller = table.parentElement;
  requestAnimationFrame(() => {
    scroller.scrollTop = scroller.scrollHeight;
  });
}

/** Copies `text`: through the clipboard API where the page may use it, else
 *  through a selected text area. */
export async function copyText(text) {
  try {
    if (navigator.clipboard && window.isSecureContext) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    /* refused: the old way below */
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  const focused = document.activeElement;
  (panel || document.body).append(area);
  area.select();
  let done = false;
  try {
    done = document.execCommand('copy');
  } catch {
    done = false;
  }
  area.remove();
  if (focused && typeof focused.focus === 'function') focused.focus();
  return done;
}

/** Shows `texts` in the page's one panel, titled after `what`; the focus
 *  goes to the text and, when the panel closes, back to `source`. With
 *  `history` (the source of the result's history), the panel has the tab
 *  "Průběh chyby" too. */
export function openPanel(source, what, texts, history = null) {
  panel ??= makePanel();
  const title = TITLE_PREFIX + what;
  panel.querySelector('#ExactValueTitle').textContent = title;
  const view = panel.querySelector('#ExactValueText');
  view.value = texts.text;
  const lines = texts.text.split('\n');
  view.rows = lines.length;
  view.cols = Math.max(...lines.map((l) => l.length)) + 1;
  panel.dataset.full = texts.full;
  returnFocus = source;
  // The value's tab first; the history's only where there is one.
  panelHistory = history;
  const tablist = panel.querySelector('.exact-tabs');
  const valuePage = panel.querySelector('#ExactValuePage');
  tablist.hidden = !history;
  if (history) {
    valuePage.setAttribute('role', 'tabpanel');
    valuePage.setAttribute('aria-labelledby', 'ExactValueTab');
  } else {
    valuePage.removeAttribute('role');
    valuePage.removeAttribute('aria-labelledby');
  }
  selectTab(0);
  if (!panel.open) panel.show();
  view.scrollTop = 0;
  view.scrollLeft = 0;
  view.setSelectionRange(0, 0);
  view.focus();
  return panel;
}

export function closePanel() {
  if (!panel || !panel.open) return;
  panel.close();
  const target = returnFocus;
  returnFocus = null;
  if (target && target.isConnected && typeof target.focus === 'function') target.focus();
}

// ---- result fields --------------------------------------------------------

const fields = new Map(); // field -> { name, button, written, texts }

/** Makes `field` an explained result: `name` titles its panel (the field's
 *  accessible name in the desktop window). The button that opens the panel
 *  is the element with the id of the field and "Exact". */
export function attachField(field, name) {
  const button = document.getElementById(`${field.id}Exact`);
  const state = { name, button, written: null, texts: null, history: null };
  fields.set(field, state);
  button.title = MENU_TEXT;
  button.setAttribute('aria-label', `${MENU_TEXT} ${name}`);
  button.disabled = true;
  button.addEventListener('click', () => {
    if (isExplained(field)) openPanel(button, name, state.texts, state.history);
  });
  field.addEventListener('input', () => {
    // Typing ends the explanation: it belonged to the text the program wrote.
    if (state.texts && field.value !== state.written) withdraw(field);
  });
}

/** The program has just written the field's text from the value `texts`
 *  explain (null: a text with no value behind it). */
export function explain(field, texts) {
  const state = fields.get(field);
  if (!texts) {
    withdraw(field);
    return;
  }
  state.texts = texts;
  state.history = null;
  state.written = field.value;
  field.title = texts.text;
  describe(field, texts.short);
  state.button.disabled = false;
}

// The commands whose results have a history: for a field the command
// wrote and the command's arguments, the input of core.history, or null
// where the field has none. quadsum's and the order's fields go along the
// k or N given; of the stagnation run, the sum at its end (the only report
// explained), which depends on no input.
const HISTORY_COMMANDS = {
  quadsum: (field, args) => String(args[0]),
  divergoOrder: (field, args) => String(args[0]),
  StagnationRun: (field) => (field === 'EditSoucet' ? '' : null),
};

/** Puts each record of a result into the field whose id is its `field`:
 *  its text, and the value behind it explained (none for a record without
 *  an explanation). `command` ({ method, args, client }, from the core
 *  client) is the command that formed them: the results of quadsum's and
 *  divergo's commands have a history (HISTORY_COMMANDS). */
export function showRecords(records, command = null) {
  for (const record of records) {
    const field = document.getElementById(record.field);
    field.value = record.text;
    explain(field, record.explanation);
    const state = fields.get(field);
    const inputOf = command && command.client ? HISTORY_COMMANDS[command.method] : undefined;
    const input = state && state.texts && inputOf ? inputOf(record.field, command.args) : null;
    if (input !== null) state.history = { client: command.client, field: record.field, input, pictures: null };
  }
}

export function withdraw(field) {
  const state = fields.get(field);
  if (!state.texts) return;
  state.texts = null;
  state.written = null;
  // The history belonged to the same text.
  if (panelHistory && panelHistory === state.history) {
    panelHistory = null;
    if (panel && panel.open) {
      const onTabs = panel.querySelector('.exact-tabs').contains(document.activeElement);
      selectTab(0);
      panel.querySelector('.exact-tabs').hidden = true;
      if (onTabs) panel.querySelector('#ExactValueText').focus();
    }
  }
  state.history = null;
  field.removeAttribute('title');
  describe(field, null);
  // The focus stays in reach: a disabled button cannot hold it.
  if (document.activeElement === state.button) field.focus();
  state.button.disabled = true;
}

export function isExplained(field) {
  const state = fields.get(field);
  return !!state && !!state.texts && field.value === state.written;
}

// ---- table cells ----------------------------------------------------------

/** Makes the body cells of `table` a grid of explained cells: one of them
 *  in the tab order, the arrow keys (Home, End, Page Up, Page Down, with
 *  Ctrl to the first and last row) move among them. `name` is the table's
 *  name (before its colon) for the panel's title; `request(row, col)`
 *  resolves to the texts of the cell at grid row `row` (1 the first body
 *  row) and column `col`, or null. The texts are asked for when a cell is
 *  looked at, and those of the cells next to the current one ahead of time,
 *  so that moving on reads the description at once. `history(row, col)`,
 *  where given, names the history of that cell ({ client, field, input }
 *  for core.history) or null: the panel of such a cell has the tab
 *  "Průběh chyby". Call `refresh()` of the result after the body has been
 *  replaced. */
export function attachGrid(table, name, request, history = () => null) {
  const cache = new Map(); // "row col" -> Promise of texts
  const histories = new Map(); // "row col" -> the history source of the cell
  let current = { row: 0, col: 0 };
  table.setAttribute('role', 'grid');
  table.setAttribute('aria-readonly', 'true');

  const cellAt = (row, col) => table.tBodies[0].rows[row]?.cells[col] ?? null;
  const rowCount = () => table.tBodies[0].rows.length;
  const colCount = () => table.tHead.rows[0].cells.length;

  function texts(row, col) {
    const key = `${row} ${col}`;
    if (!cache.has(key)) {
      cache.set(key, request(row + 1, col).then((t) => {
        const cell = cellAt(row, col);
        if (t && cell) {
          cell.title = t.text;
          describe(cell, t.short);
        }
        return t;
      }));
    }
    return cache.get(key);
  }

  function lookAround(row, col) {
    texts(row, col);
    for (const [r, c] of [[row - 1, col], [row + 1, col], [row, col - 1], [row, col + 1]]) {
      if (r >= 0 && r < rowCount() && c >= 0 && c < colCount()) texts(r, c);
    }
  }

  function moveTo(row, col, focus = true) {
    row = Math.max(0, Math.min(rowCount() - 1, row));
    col = Math.max(0, Math.min(colCount() - 1, col));
    const previous = cellAt(current.row, current.col);
    const cell = cellAt(row, col);
    if (!cell) return;
    if (previous && previous !== cell) previous.tabIndex = -1;
    cell.tabIndex = 0;
    current = { row, col };
    lookAround(row, col);
    if (focus) {
      cell.focus();
      cell.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
  }

  async function open(row, col) {
    const cell = cellAt(row, col);
    const t = await texts(row, col);
    if (!t || !cell) return;
    const header = table.tHead.rows[0].cells;
    const what = `${name}, ${header[0].textContent} = ${cellAt(row, 0).textContent}, ${header[col].textContent}`;
    // One source per cell, so that its panel opened again shows the history
    // computed before.
    const key = `${row} ${col}`;
    if (!histories.has(key)) {
      const named = history(row + 1, col);
      histories.set(key, named ? { ...named, pictures: null } : null);
    }
    openPanel(cell, what, t, histories.get(key));
  }

  const positionOf = (target) => {
    const cell = target.closest('td, th');
    if (!cell || cell.parentElement.parentElement !== table.tBodies[0]) return null;
    return { row: cell.parentElement.sectionRowIndex, col: cell.cellIndex };
  };

  table.addEventListener('keydown', (event) => {
    const at = positionOf(event.target);
    if (!at) return;
    const page = Math.max(1, Math.floor(table.parentElement.clientHeight / (cellAt(0, 0)?.offsetHeight || 25)) - 1);
    const moves = {
      ArrowUp: [at.row - 1, at.col],
      ArrowDown: [at.row + 1, at.col],
      ArrowLeft: [at.row, at.col - 1],
      ArrowRight: [at.row, at.col + 1],
      PageUp: [at.row - page, at.col],
      PageDown: [at.row + page, at.col],
      Home: event.ctrlKey ? [0, 0] : [at.row, 0],
      End: event.ctrlKey ? [rowCount() - 1, colCount() - 1] : [at.row, colCount() - 1],
    };
    if (moves[event.key] && !event.altKey && !event.metaKey) {
      event.preventDefault();
      moveTo(...moves[event.key]);
    } else if (event.key === 'Enter' || (event.key === 'F10' && event.shiftKey) || event.key === 'ContextMenu') {
      event.preventDefault();
      open(at.row, at.col);
    }
  });
  // The context menu of a cell is its panel, as the window's menu of a
  // cell holds its entry; the keyboard's menu key is handled above.
  table.addEventListener('contextmenu', (event) => {
    const at = positionOf(event.target);
    if (!at) return;
    event.preventDefault();
    moveTo(at.row, at.col);
    open(at.row, at.col);
  });
  table.addEventListener('focusin', (event) => {
    const at = positionOf(event.target);
    if (at && (at.row !== current.row || at.col !== current.col)) moveTo(at.row, at.col, false);
  });
  table.addEventListener('pointerover', (event) => {
    const at = positionOf(event.target);
    if (at) texts(at.row, at.col);
  });

  return {
    refresh() {
      cache.clear();
      histories.clear();
      for (const row of table.tBodies[0].rows) for (const cell of row.cells) cell.tabIndex = -1;
      current = { row: 0, col: 0 };
      if (cellAt(0, 0)) cellAt(0, 0).tabIndex = 0;
    },
  };
}
