// What the terminal's build writes for this back office from the terminal's own table descriptions
// (tools/backoffice_schema): the schema of the synced tables and the contract's columns of their rows. This
// server keeps no copy of them, so a column added to the terminal reaches it with the next build.
//
// The folder is PDV_BACKOFFICE_SCHEMA_DIR (the tests and scripts/run.sh name the build they run); without
// it, the "backoffice" folder of the build under build/ whose files were written last, as a person who just
// built the terminal and starts this server by hand means.
"use strict";

const fs = require("fs");
const path = require("path");

const FILES = ["sync_schema.json", "contract_columns.json"];
const BUILDS = path.resolve(__dirname, "..", "..", "..", "..", "build");

/// The "backoffice" folder of each build under `builds` that holds every written file, newest first (by
/// the time its schema was written).
function builtSchemaDirs(builds) {
  let presets;
  try {
    presets = fs.readdirSync(builds, { withFileTypes: true }).filter((entry) => entry.isDirectory());
  } catch {
    return [];
  }
  const found = [];
  for (const preset of presets) {
    const dir = path.join(builds, preset.name, "backoffice");
    try {
      const written = Math.min(...FILES.map((name) => fs.statSync(path.join(dir, name)).mtimeMs));
      found.push({ dir, written });
    } catch {
      // a build that has not written them (configured only, or a preset without the tools)
    }
  }
  return found.sort((a, b) => b.written - a.written).map((entry) => entry.dir);
}

let chosen = null;

/// Where the written files are read from, and whether it was the variable that said so. Throws, saying
/// what to do, when the variable is not given and no build under build/ has written them.
function schemaDir() {
  if (chosen) return chosen;
  const given = process.env.PDV_BACKOFFICE_SCHEMA_DIR;
  if (given) {
    chosen = { dir: given, given: true };
  } else {
    const [newest] = builtSchemaDirs(BUILDS);
    if (!newest) {
      throw new Error(`nenhuma construção em ${BUILDS} escreveu o esquema do back office: construa o terminal ` +
        "(cmake --build --preset dev) ou dê a pasta em PDV_BACKOFFICE_SCHEMA_DIR (build/<preset>/backoffice)");
    }
    chosen = { dir: newest, given: false };
  }
  return chosen;
}

/// The text of one written file, as the build wrote it.
function readGenerated(name) {
  const file = path.join(schemaDir().dir, name);
  try {
    return fs.readFileSync(file, "utf8");
  } catch (error) {
    throw new Error(`${file}: ${error.message}; construa o terminal (cmake --build) antes de iniciar o back office de teste`);
  }
}

module.exports = { readGenerated, schemaDir };
