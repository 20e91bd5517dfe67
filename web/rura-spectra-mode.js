// The page's second mode, spectra for design: takes the record files and the
// options of rura-spectra, has a worker run rura-spectra once with the command
// line a console user would type, and offers the JSON and the CSV it wrote,
// byte for byte; plots PSA of the horizontals and the RotD percentiles on
// log-log axes, one curve per damping, and tabulates the intensity measures.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);

  // ---- the two modes, as tabs -----------------------------------------

  // The worker that runs rura-spectra, started with the mode.
  let worker = null;
  function startWorker() {
    if (!worker) {
      worker = new Worker("rura-spectra-worker.js");
      worker.addEventListener("message", (message) => {
        const data = message.data;
        if (data.type === "described" && data.id === describing && data.described) showDescribed(data.described);
        if (data.type === "described" && data.id === describing) window.ruraSpectraDescribed = data.described;
      });
    }
    return worker;
  }

  const tabs = [$("mode-program"), $("mode-spectra")];
  function choose(tab, focus) {
    for (const t of tabs) {
      const selected = t === tab;
      t.setAttribute("aria-selected", String(selected));
      t.tabIndex = selected ? 0 : -1;
      $(t.getAttribute("aria-controls")).hidden = !selected;
    }
    if (focus) tab.focus();
    // So that the first run finds rura-spectra compiled and an instance ready.
    if (tab.id === "mode-spectra") startWorker();
    // Plots drawn while hidden took no width: fit them to the panel now.
    window.dispatchEvent(new Event("resize"));
  }
  tabs.forEach((tab, i) => {
    tab.addEventListener("click", () => choose(tab, false));
    tab.addEventListener("keydown", (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      if (!step) return;
      event.preventDefault();
      choose(tabs[(i + step + tabs.length) % tabs.length], true);
    });
  });
  // #spectra opens this mode directly.
  if (location.hash === "#spectra") choose($("mode-spectra"), false);

  // ---- the form ---------------------------------------------------------

  const form = $("spectra-form");
  const filesInput = $("spectra-files");
  const dampingInput = $("spectra-damping");
  const periodsInput = $("spectra-periods");
  const periodListField = $("spectra-period-list-field");
  const periodListInput = $("spectra-period-list");
  const unitInput = $("spectra-unit");
  const rotdInput = $("spectra-rotd");
  const measuresInput = $("spectra-measures");
  const computeButton = $("spectra-compute");
  const statusLine = $("spectra-status");
  const commandLine = $("spectra-command");
  const errorBox = $("spectra-error");
  const csvLink = $("download-spectra-csv");
  const jsonLink = $("download-spectra-json");
  const pairField = $("spectra-pair-field");
  const pairInput = $("spectra-horizontals");
  const componentsLine = $("spectra-components");

  // ---- the components, as rura-import --describe tells them ---------------

  // "H1 (horizontal, 360°)", "Up (vertical)", "BH1 (direction unknown)".
  function componentText(c) {
    const what = c.direction === "unknown" ? "direction unknown" : c.direction;
    const azimuth = c.azimuth === null || c.azimuth === undefined ? "" : ", " + c.azimuth + "°";
    return c.name + " (" + what + azimuth + (c.present === false ? ", absent" : "") + ")";
  }

  let described = null; // of the files chosen last, or null
  let describing = 0;
  // Each choice of files is described afresh; an answer for an earlier
  // choice is dropped.
  async function describeChosen() {
    const id = ++describing;
    described = null;
    pairField.hidden = true;
    pairInput.replaceChildren();
    componentsLine.textContent = "";
    const files = Array.from(filesInput.files || []);
    if (files.length === 0) return;
    const chosen = [];
    for (const file of files) chosen.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    startWorker().postMessage({ describe: { id, files: window.rura.componentOrder(chosen) } });
  }
  filesInput.addEventListener("change", describeChosen);

  function showDescribed(d) {
    described = d;
    const comps = d.components.filter((c) => c.present !== false);
    componentsLine.textContent = "Components: " + comps.map((c) => c.number + ": " + componentText(c)).join("; ");
    // Pairs of components that can be horizontal (not the vertical), the
    // pair by direction first and chosen.
    const candidates = comps.filter((c) => c.direction !== "vertical");
    const pairs = [];
    for (let i = 0; i < candidates.length; i++)
      for (let j = i + 1; j < candidates.length; j++) pairs.push([candidates[i], candidates[j]]);
    if (!d.horizontals && pairs.length > 0) {
      // No pair by direction: the command's own choice, unless one is named.
      const option = document.createElement("option");
      option.value = "";
      option.textContent = "As the command takes them";
      option.dataset.byDirection = "true";
      pairInput.appendChild(option);
    }
    for (const [a, b] of pairs) {
      const option = document.createElement("option");
      option.value = a.number + "," + b.number;
      option.textContent = a.name + " and " + b.name;
      if (d.horizontals && d.horizontals[0] === a.number && d.horizontals[1] === b.number) {
        option.textContent += " (by their directions)";
        option.selected = true;
        option.dataset.byDirection = "true";
      }
      pairInput.appendChild(option);
    }
    pairField.hidden = comps.length === 0;
    pairInput.disabled = pairs.length === 0;
  }

  // The list's field shows with "A list I type", also when the browser
  // restores the form's choices on coming back to the page.
  const showPeriodList = () => {
    periodListField.hidden = periodsInput.value !== "list";
  };
  periodsInput.addEventListener("change", showPeriodList);
  showPeriodList();

  // The arguments between the files and -o, as a console user would type
  // them; a blank RotD field leaves rura-spectra's own default.
  function commandOptions() {
    const periods = periodsInput.value === "list" ? periodListInput.value.trim() : periodsInput.value;
    const options = ["--periods", periods, "--damping", dampingInput.value.trim(), "--unit", unitInput.value];
    const rotd = rotdInput.value.trim();
    if (rotd) options.push("--rotd", rotd);
    // The pair the command takes by itself is left to it; another is named.
    const pair = pairInput.selectedOptions[0];
    if (!pairField.hidden && pair && !pair.dataset.byDirection) options.push("--horizontals", pair.value);
    if (measuresInput.checked) options.push("--measures");
    return options;
  }

  // NAME-spectra.csv and .json, NAME from the first file.
  function outputStem(firstName) {
    const dot = firstName.lastIndexOf(".");
    return (dot > 0 ? firstName.slice(0, dot) : firstName) + "-spectra";
  }

  // ---- plots and the table ------------------------------------------------

  const COLOURS = ["#1f5fa8", "#c0392b", "#2e8b57", "#8e44ad", "#d35400", "#16a085", "#7f8c8d"];
  const plots = [];

  function panelWidth(container) {
    return Math.max(260, Math.floor(container.clientWidth) - 4);
  }

  function clearPlots() {
    for (const { plot } of plots.splice(0)) plot.destroy();
    $("design-plots").replaceChildren();
    $("measures-table").replaceChildren();
    $("design-section").hidden = true;
    $("measures-section").hidden = true;
  }

  window.addEventListener("resize", () => {
    for (const { plot, figure } of plots)
      if (figure.clientWidth > 0) plot.setSize({ width: panelWidth(figure), height: 280 });
  });

  // Positive values only: a log axis has no place for zero.
  const positive = (values) => values.map((v) => (typeof v === "number" && v > 0 ? v : null));

  // One panel: `column` of the JSON against the period, one curve per damping.
  function addPanel(result, title, column, unit) {
    const columns = result.columns;
    const dampings = [...new Set(columns.damping)];
    const periods = [];
    const curves = dampings.map(() => []);
    // Rows come damping by damping over the same periods.
    const firstDamping = columns.damping[0];
    columns.period.forEach((t, k) => {
      if (columns.damping[k] === firstDamping) periods.push(t);
    });
    columns[column].forEach((v, k) => curves[dampings.indexOf(columns.damping[k])].push(v));
    const figure = document.createElement("figure");
    figure.className = "panel";
    figure.setAttribute("aria-label", title + ": PSA (" + unit + ") against period (s)");
    $("design-plots").appendChild(figure);
    const plot = figure.ruraPlot = new uPlot({
      title,
      width: panelWidth(figure),
      height: 280,
      legend: { live: false },
      // The period axis ends where the periods do; ticks as numbers (1e-5, not "0").
      scales: { x: { time: false, distr: 3, log: 10, range: () => window.rura.spanOf(periods) },
        y: { distr: 3, log: 10 } },
      axes: [{ label: "Period (s)", values: window.rura.logTicks },
        { label: "PSA (" + unit + ")", size: 60, values: window.rura.logTicks }],
      series: [{ label: "period (s)" }].concat(dampings.map((h, i) => (
        { label: "h = " + h, stroke: COLOURS[i % COLOURS.length], width: 1.5 }))),
    }, [periods].concat(curves.map(positive)), figure);
    plots.push({ plot, figure });
  }

  function drawSpectra(result) {
    const unit = result.unit.acceleration;
    $("design-section").hidden = false; // shown first, so that panels take its width
    const names = result.components;
    // Each component by what it is: its name, and its direction where the
    // files were described.
    const what = (c) => {
      const d = described && described.components.find((x) => x.number === c);
      return d ? componentText(d) : names[c - 1];
    };
    const shown = result.horizontals || names.map((_, c) => c + 1);
    for (const c of shown) addPanel(result, "PSA of " + what(c), "psa_" + c, unit);
    for (const column of Object.keys(result.columns)) {
      const m = /^rotd(\d\d\d?)$/.exec(column);
      if (m) addPanel(result, "RotD" + m[1] + " of " + shown.map((c) => names[c - 1]).join(" and "), column, unit);
    }
  }

  const MEASURES = [
    ["pga", "PGA", null], ["pgv", "PGV", "cm/s"], ["pgd", "PGD", "cm"], ["arias", "Arias intensity", "m/s"],
    ["d5_75", "D5–75", "s"], ["d5_95", "D5–95", "s"], ["cav", "CAV", "cm/s"],
  ];

  function drawMeasures(result) {
    const measures = result.measures;
    if (!measures) return;
    const table = $("measures-table");
    const head = table.createTHead().insertRow();
    const th = (row, text) => {
      const cell = document.createElement("th");
      cell.textContent = text;
      row.appendChild(cell);
      return cell;
    };
    th(head, "Component").scope = "col";
    for (const [, name, unit] of MEASURES) th(head, name + " (" + (unit || result.unit.acceleration) + ")").scope = "col";
    const body = table.createTBody();
    measures.component.forEach((component, k) => {
      const row = body.insertRow();
      const label = component === "rotd50" ? "RotD50" : component + ": " + result.components[Number(component) - 1];
      th(row, label).scope = "row";
      for (const [key] of MEASURES) {
        const v = measures[key][k];
        row.insertCell().textContent = v === null ? "—" : Number(v).toPrecision(4);
      }
    });
    $("measures-section").hidden = false;
  }

  // ---- a run ----------------------------------------------------------------

  const urls = [];

  function resetOutputs() {
    clearPlots();
    for (const url of urls.splice(0)) URL.revokeObjectURL(url);
    for (const a of [csvLink, jsonLink]) {
      a.hidden = true;
      a.removeAttribute("href");
    }
    errorBox.textContent = "";
    commandLine.textContent = "";
  }

  function offer(link, bytes, name) {
    const type = name.endsWith(".csv") ? "text/csv" : "application/json";
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(url);
    link.href = url;
    link.download = name;
    link.textContent = "Download " + name;
    link.hidden = false;
  }

  function finish(summary) {
    computeButton.disabled = false;
    document.body.removeAttribute("aria-busy");
    window.ruraSpectraRun = summary;
  }

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    resetOutputs();
    window.ruraSpectraRun = undefined;
    const files = Array.from(filesInput.files || []);
    if (files.length === 0) {
      statusLine.textContent = "";
      errorBox.textContent = "Choose a record file.";
      filesInput.focus();
      return;
    }
    const chosen = [];
    for (const file of files)
      chosen.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    // Components in the one order of the program mode: NS, EW, UD by their
    // directions, else by name.
    chosen.splice(0, chosen.length, ...window.rura.componentOrder(chosen));
    const options = commandOptions();
    const stem = outputStem(chosen[0].name);
    const outputs = [["json", stem + ".json"], ["csv", stem + ".csv"]];
    // One run writes both files, as the same command does at a console.
    commandLine.textContent = "rura-spectra " +
      chosen.map((f) => f.name).concat(options, ...outputs.map(([, name]) => ["-o", name])).join(" ");
    computeButton.disabled = true;
    document.body.setAttribute("aria-busy", "true");
    statusLine.textContent = "Computing the spectra…";
    startWorker();
    const started = performance.now();
    const summary = { files: chosen.map((f) => f.name), options, runs: [] };

    worker.onmessage = (message) => {
      const data = message.data;
      if (data.type === "failed") {
        statusLine.textContent = "";
        errorBox.textContent = "The computation could not run: " + data.message;
        finish(Object.assign(summary, { failed: data.message, elapsedMs: performance.now() - started }));
        return;
      }
      if (data.type === "done") finish(Object.assign(summary, { elapsedMs: performance.now() - started }));
      if (data.type !== "outputs") return;
      // Both files in one go, the plots last.
      let plot = null;
      for (const output of data.results) {
        summary.runs.push({ kind: output.kind, ended: output.ended, exitStatus: output.exitStatus, workerMs: output.elapsedMs,
          setupMs: output.setupMs });
        if (!output.bytes) {
          // The native message, and nothing offered: a failed run writes no file.
          resetOutputs();
          statusLine.textContent = "Stopped";
          errorBox.textContent = new TextDecoder().decode(output.stderr) || "rura-spectra ended without a message.";
          return;
        }
        if (output.kind === "json") {
          summary.firstResultsMs = performance.now() - started;
          offer(jsonLink, output.bytes, output.name);
          // Notes a successful run wrote (components cut to one length).
          errorBox.textContent = new TextDecoder().decode(output.stderr);
          plot = output.bytes;
        } else {
          offer(csvLink, output.bytes, output.name);
        }
      }
      if (plot) {
        try {
          const result = JSON.parse(new TextDecoder().decode(plot));
          drawSpectra(result);
          drawMeasures(result);
        } catch (error) {
          errorBox.textContent = "The JSON could not be plotted: " + error.message;
        }
      }
      summary.plottedMs = performance.now() - started;
      statusLine.textContent = "Done in " + ((performance.now() - started) / 1000).toFixed(2) + " s";
    };
    // The files' bytes move to the worker rather than being copied: a copy
    // of a long record took some 15 ms before the worker could start.
    worker.postMessage({ files: chosen, options, outputs }, chosen.map((f) => f.bytes.buffer));
  });
})();
