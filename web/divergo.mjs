// SPDX-License-Identifier: GPL-3.0-or-later
// The page of divergo. "Je sčítání komutativní?" sends N to the core and
// shows both sums; "Je harm. řada konvergentní?" starts a stagnation run
// whose reports (every 10000 terms) the core gives one by one. The worker
// handles a command that comes during a run at the next report, as the
// window does: a second run inside the first, or the order of summation.
// The sums come with the exact values behind them (exact.mjs); of the
// stagnation run only the final report is explained, as in the window.
import { announce, enterRuns, registerServiceWorker, setBusy, showError, startWorker } from './app.mjs';
import { attachField, explain } from './exact.mjs';

const field = (id) => document.getElementById(id);
let pending = 0; // commands given and not yet finished
let nextId = 1;
const worker = startWorker(received);

function finished() {
  pending -= 1;
  if (pending === 0) setBusy(false);
}

function received(message) {
  switch (message.cmd) {
    case 'divergoOrder':
      finished();
      if (message.error) {
        announce('Chyba.');
        showError(message.error).then(() => worker.postMessage({ cmd: 'errorClosed' }));
        return;
      }
      field('EditZleva').value = message.left;
      explain(field('EditZleva'), message.leftExplanation);
      field('EditZprava').value = message.right;
      explain(field('EditZprava'), message.rightExplanation);
      announce(`Zleva ${message.left}, zprava ${message.right}.`);
      break;
    case 'stagnationStarted':
      break;
    case 'stagnation':
      field('EditSecteno').value = message.secteno;
      explain(field('EditSecteno'), message.sectenoExplanation);
      field('EditSoucet').value = message.soucet;
      explain(field('EditSoucet'), message.soucetExplanation);
      // Each report as an event, for whoever follows the run's progress.
      document.dispatchEvent(new CustomEvent('stagnationreport', { detail: { secteno: message.secteno, soucet: message.soucet, done: message.done, depth: message.depth } }));
      if (message.done) {
        finished();
        announce(`Sečteno ${message.secteno} členů, součet ${message.soucet}.`);
      }
      break;
    default:
      if (message.error) {
        finished();
        showError(message.error).then(() => worker.postMessage({ cmd: 'errorClosed' }));
      }
  }
}

function send(command) {
  pending += 1;
  setBusy(true);
  worker.postMessage({ id: nextId++, ...command });
}

// Komutativita: N is read when the command is given.
function Komutativita() {
  send({ cmd: 'divergoOrder', n: field('EditN').value });
}

function Konvergence() {
  announce('Sčítám harmonickou řadu…');
  send({ cmd: 'stagnation' });
}

field('Button2').addEventListener('click', Komutativita);
field('Button1').addEventListener('click', Konvergence);
field('Form1').addEventListener('submit', (event) => event.preventDefault());
for (const id of ['EditN', 'EditZleva', 'EditZprava']) enterRuns(field(id), Komutativita);
for (const id of ['EditSecteno', 'EditSoucet']) enterRuns(field(id), Konvergence);
// The fields' names in the window, which title the panel.
for (const [id, name] of [['EditZleva', 'součet zleva'], ['EditZprava', 'součet zprava'], ['EditSecteno', 'sečteno členů'], ['EditSoucet', 'součet v jednoduché přesnosti']]) {
  attachField(field(id), name);
}
registerServiceWorker();
