// SPDX-License-Identifier: GPL-3.0-or-later
// The page of quadsum: "Výpočet" sends k to the core and puts the nine
// texts it gives into their fields; an error leaves the fields that the run
// did not reach as they were and shows the error box. Each text written
// comes with the exact value behind it (exact.mjs).
import { announce, enterRuns, registerServiceWorker, setBusy, showError, startWorker } from './app.mjs';
import { attachField, explain } from './exact.mjs';

const RESULT_FIELDS = ['Edit1', 'EditS1', 'Edit2', 'EditS2', 'Edit3', 'EditS3', 'Edit4', 'EditS4', 'EditPi'];
// The fields' names in the window, which title the panel.
const FIELD_NAMES = [1, 2, 3, 4].flatMap((n) => [`součet řady ${n}`, `odhad π z řady ${n}`]).concat(['π']);

let pending = 0;
let nextId = 1;
const worker = startWorker(received);

function received(message) {
  if (message.cmd !== 'quadsum') return;
  message.texts.forEach((text, i) => {
    if (text === '') return;
    const field = document.getElementById(RESULT_FIELDS[i]);
    field.value = text;
    explain(field, message.explanations ? message.explanations[i] : null);
  });
  pending -= 1;
  if (pending === 0) setBusy(false);
  if (message.error) {
    announce('Chyba výpočtu.');
    showError(message.error).then(() => worker.postMessage({ cmd: 'errorClosed' }));
  } else {
    announce(`Hotovo. π podle řady 4: ${document.getElementById('EditS4').value}`);
  }
}

// Sumy: the field is read when the command is given; commands given during
// a run are handled after it, in order, as the window handles its clicks.
function Sumy() {
  pending += 1;
  setBusy(true);
  worker.postMessage({ id: nextId++, cmd: 'quadsum', k: document.getElementById('EditK').value });
}

// Finish: ends the program; a page that the browser will not close goes
// back to the list of programs.
function Finish() {
  window.close();
  setTimeout(() => location.assign('index.html'), 100);
}

document.getElementById('Form1').addEventListener('submit', (event) => {
  event.preventDefault();
  Sumy();
});
document.getElementById('Button1').addEventListener('click', Finish);
for (const id of ['EditK', ...RESULT_FIELDS]) enterRuns(document.getElementById(id), Sumy);
RESULT_FIELDS.forEach((id, i) => attachField(document.getElementById(id), FIELD_NAMES[i]));
registerServiceWorker();
