// SPDX-License-Identifier: GPL-3.0-or-later
// The page of eulerlim: the two limit tables, filled from the core when the
// page opens (the window fills them again on each activation, always with
// the same texts), and "Graf", which puts the core's plot bitmap and scale
// labels into the canvas Image1. Each cell explains the double behind its
// text when it is looked at (exact.mjs), its texts asked of the core then;
// a value cell's panel shows the history of its column too.
import { announce, registerServiceWorker } from './app.mjs';
import { createCoreClient } from './core-client.mjs';
import { attachGrid } from './exact.mjs';

const core = createCoreClient();
// The tables' names in the window, before the colon, title the panel; a
// cell's explanation is asked of the core when it is looked at. A value
// cell's panel has the history of its column along n, as in the window
// (the core gives none for the column of n).
const VALUE_COLUMN = 1;
const grids = [1, 2].map((n) => {
  const table = document.getElementById(`StringGrid${n}`);
  return attachGrid(table, `tabulka ${n}`, (row, col) => core.explainCell(table.id, row, col),
    (row, col) => (col === VALUE_COLUMN ? { client: core, field: table.id, input: `${row} ${col}` } : null));
});

function fillGrid(table, rows) {
  const body = table.tBodies[0];
  const fresh = document.createElement('tbody');
  // The core gives the rows of n and e; a first row "n", "e" is the header
  // that the table already has.
  const data = rows.length > 0 && rows[0][0] === 'n' && rows[0][1] === 'e' ? rows.slice(1) : rows;
  for (const [n, e] of data) {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = n;
    const td = document.createElement('td');
    td.textContent = e;
    tr.append(th, td);
    fresh.append(tr);
  }
  table.replaceChild(fresh, body);
}

const LABEL_FONT = '10px "NL Sans"';

async function drawPlot(message) {
  // The labels are set in the programs' DejaVu Sans, which the site brings.
  await document.fonts.load(LABEL_FONT);
  const canvas = document.getElementById('Image1');
  canvas.width = message.width;
  canvas.height = message.height;
  const context = canvas.getContext('2d');
  const image = new ImageData(new Uint8ClampedArray(message.rgba.buffer, message.rgba.byteOffset, message.rgba.length), message.width, message.height);
  context.putImageData(image, 0, 0);
  // The scale labels: text on an opaque white cell, its top-left corner at
  // the point, as the canvas of the plot window writes them.
  // The cell is the text's advance wide and the font's line high; the
  // baseline lies the font's ascent below its top.
  context.font = LABEL_FONT;
  context.textBaseline = 'alphabetic';
  for (const label of message.labels) {
    const metrics = context.measureText(label.text);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    const height = ascent + Math.ceil(metrics.fontBoundingBoxDescent);
    context.save();
    context.beginPath();
    context.rect(label.x, label.y, Math.round(metrics.width), height);
    context.clip(); // glyph overhangs stay inside the cell
    context.fillStyle = 'white';
    context.fillRect(label.x, label.y, Math.round(metrics.width), height);
    context.fillStyle = label.colour;
    context.fillText(label.text, label.x, label.y + ascent);
    context.restore();
  }
  const labels = message.labels.map((l) => l.text.trim()).filter((t) => t !== '');
  document.getElementById('PlotDescription').textContent =
    `Grafy posloupnosti (1 + 1/n)^n: pro n od 1 do 59 a pro n od 10^18 po krocích 5·10^16. Popisky os: ${labels.join(', ')}.`;
  canvas.dataset.drawn = 'true';
}

// FormActivate: fills both tables, each grid with the rows the core gives
// under its id.
async function FormActivate() {
  const tables = await core.limitTables();
  if (tables.error) return;
  for (const [id, rows] of Object.entries(tables)) fillGrid(document.getElementById(id), rows);
  for (const grid of grids) grid.refresh();
  document.documentElement.dataset.tables = 'filled';
}

// Button1Click: draws both graphs.
async function Button1Click() {
  const drawn = core.plot();
  document.getElementById('Draw2D').scrollIntoView({ block: 'nearest' });
  const plot = await drawn;
  if (plot.error) return;
  await drawPlot(plot);
  announce('Grafy jsou nakresleny.');
}

document.getElementById('Button1').addEventListener('click', Button1Click);
FormActivate();
registerServiceWorker();
