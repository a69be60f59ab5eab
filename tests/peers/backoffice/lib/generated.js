// What the terminal's build writes for this back office from the terminal's own table descriptions
// (tools/backoffice_schema): the schema of the synced tables and the contract's columns of their rows. This
// server keeps no copy of them, so a column added to the terminal reaches it with the next build.
"use strict";

const fs = require("fs");
const path = require("path");

/// The text of one written file, as the build wrote it.
function readGenerated(name) {
  const dir = process.env.PDV_BACKOFFICE_SCHEMA_DIR;
  if (!dir) {
    throw new Error("PDV_BACKOFFICE_SCHEMA_DIR não foi dado: é a pasta \"backoffice\" da construção do terminal (build/<preset>/backoffice)");
  }
  const file = path.join(dir, name);
  try {
    return fs.readFileSync(file, "utf8");
  } catch (error) {
    throw new Error(`${file}: ${error.message}; construa o terminal (cmake --build) antes de iniciar o back office de teste`);
  }
}

module.exports = { readGenerated };
