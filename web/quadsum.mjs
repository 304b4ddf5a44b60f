// SPDX-License-Identifier: GPL-3.0-or-later
// The page of quadsum: "Výpočet" sends k to the core and puts each result
// it gives into its field; an error leaves the fields that the run did not
// reach as they were and shows the error box. Each text written comes with
// the exact value behind it (exact.mjs). quadsum.html?k=424 opens the page
// with 424 in k and runs "Výpočet".
import { announce, enterRuns, registerServiceWorker, runFromLink } from './app.mjs';
import { createCoreClient } from './core-client.mjs';
import { attachField, showRecords } from './exact.mjs';

const core = createCoreClient({ show: showRecords });
const field = (id) => document.getElementById(id);
const results = [...document.querySelectorAll('#Form1 input.result')];

// Sumy: the field is read when the command is given; commands given during
// a run are handled after it, in order, as the window handles its clicks.
async function Sumy() {
  const { error } = await core.quadsum(field('EditK').value);
  announce(error ? 'Chyba výpočtu.' : `Hotovo. π podle řady 4: ${field('EditS4').value}`);
}

// Finish: ends the program; a page that the browser will not close goes
// back to the list of programs.
function Finish() {
  window.close();
  setTimeout(() => location.assign('index.html'), 100);
}

field('Form1').addEventListener('submit', (event) => {
  event.preventDefault();
  Sumy();
});
field('Button1').addEventListener('click', Finish);
for (const input of [field('EditK'), ...results]) enterRuns(input, Sumy);
// The fields' names in the window title the panel.
for (const input of results) attachField(input, input.getAttribute('aria-label'));
runFromLink('k', field('EditK'), Sumy);
registerServiceWorker();
