// The back office's rows of the synced tables and the one ordered log of their changes that the sync
// stream serves. Every change goes through put/patch/remove, so nothing reaches a terminal unlogged.
"use strict";

const { readGenerated } = require("./generated");

const BUCKET = "empresa";

/// The schema the terminal declares, as its build wrote it: the tables, and the text itself (served whole
/// to the tests at /_control/schema).
function loadSchema() {
  const text = readGenerated("sync_schema.json");
  const tables = new Map();
  for (const table of JSON.parse(text).tables) tables.set(table.name, table.columns);
  Object.defineProperty(tables, "text", { value: text });
  return tables;
}

/// FNV-1a over the op's text: any 32-bit value serves, as long as the sum the terminal checks matches.
function checksumOf(text) {
  let hash = 0x811c9dc5;
  for (const byte of Buffer.from(text, "utf8")) {
    hash ^= byte;
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash >>> 0;
}

function snakeToCamel(name) {
  return name.split("_").filter((p, i) => i === 0 || p !== "")
    .map((part, i) => (i === 0 ? part : part[0].toUpperCase() + part.slice(1))).join("");
}

/// The columns a row may leave out, per table: those the terminal's description lets be null, as the rows of
/// a back office older than the column come without it.
function nullableColumns() {
  const out = new Map();
  for (const [table, columns] of Object.entries(JSON.parse(readGenerated("contract_columns.json")).tables)) {
    out.set(table, new Set(columns.filter((c) => c.nullable).map((c) => c.column)));
  }
  return out;
}

/// Why a seed does not fit the schema: each unknown table or column, and each missing column, named. A
/// nullable column left out of a row is given it as null, so that a new column needs no seed of its own.
function seedProblems(schema, tables) {
  const problems = [];
  const nullable = nullableColumns();
  if (typeof tables !== "object" || tables === null || Array.isArray(tables)) {
    return ['"tabelas" deve ser um objeto de tabela para lista de linhas'];
  }
  for (const [table, rows] of Object.entries(tables)) {
    const columns = schema.get(table);
    if (!columns) {
      problems.push(`tabela desconhecida: ${table}`);
      continue;
    }
    if (!Array.isArray(rows)) {
      problems.push(`${table}: as linhas devem vir numa lista`);
      continue;
    }
    rows.forEach((row, i) => {
      if (typeof row !== "object" || row === null || typeof row.id !== "string" || row.id === "") {
        problems.push(`${table}[${i}]: linha sem "id" de texto`);
        return;
      }
      for (const key of Object.keys(row)) {
        if (key !== "id" && !(key in columns)) problems.push(`coluna desconhecida: ${table}.${key} (linha ${row.id})`);
      }
      for (const column of Object.keys(columns)) {
        if (column in row) continue;
        if (nullable.get(table)?.has(column)) row[column] = null;
        else problems.push(`coluna ausente: ${table}.${column} (linha ${row.id})`);
      }
    });
  }
  return problems;
}

class Store {
  constructor(schema) {
    this.schema = schema;
    this.camel = new Map();
    for (const [table, columns] of schema) {
      const names = new Map();
      for (const column of Object.keys(columns)) names.set(snakeToCamel(column), column);
      this.camel.set(table, names);
    }
    this.listeners = [];
    this.clear();
  }

  clear() {
    this.tables = new Map();
    for (const table of this.schema.keys()) this.tables.set(table, new Map());
    this.ops = [];
  }

  onChange(listener) { this.listeners.push(listener); }
  changed() { for (const listener of this.listeners) listener(); }

  load(tables) {
    for (const [table, rows] of Object.entries(tables)) {
      for (const row of rows) this.put(table, row.id, row);
    }
  }

  rows(table) { return [...(this.tables.get(table) || new Map()).values()]; }
  row(table, id) { return (this.tables.get(table) || new Map()).get(id); }

  /// A whole row: every column of the schema, null where not given.
  put(table, id, values) {
    const row = { id };
    for (const column of Object.keys(this.schema.get(table))) row[column] = values[column] ?? null;
    this.tables.get(table).set(id, row);
    this.log("PUT", table, id, row);
    return row;
  }

  patch(table, id, values) {
    const current = this.row(table, id) || { id };
    return this.put(table, id, { ...current, ...values });
  }

  remove(table, id) {
    if (!this.tables.get(table).delete(id)) return false;
    this.log("REMOVE", table, id, null);
    return true;
  }

  log(op, table, id, data) {
    const opId = this.ops.length + 1;
    const checksum = checksumOf(`${opId}|${op}|${table}|${id}|${JSON.stringify(data)}`);
    this.ops.push({ op_id: String(opId), op, object_type: table, object_id: id, data, checksum });
  }

  lastOpId() { return this.ops.length; }
  bucketChecksum() { return this.ops.reduce((sum, op) => (sum + op.checksum) >>> 0, 0); }
  opsAfter(opId) { return this.ops.slice(Math.max(0, opId)); }

  /// A column name of an upload (camelCase, as the terminal sends it) in the schema's own spelling.
  columnOf(table, key) {
    const columns = this.schema.get(table);
    if (key in columns) return key;
    return this.camel.get(table).get(key);
  }
}

module.exports = { Store, loadSchema, seedProblems, snakeToCamel, BUCKET };
