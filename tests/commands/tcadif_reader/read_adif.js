// Reads an ADIF file with tcadif, which checks every field it knows against its ADIF data type
// and enumeration and refuses the file otherwise, and prints what it found as JSON: the header
// fields and every record's fields, names in lower case, keys sorted, so that a test can compare
// the output byte for byte with another reader's.
'use strict';
const fs = require('fs');
const { ADIF, Field, Header } = require('tcadif');

const file = process.argv[2];
if (!file) {
  console.error('usage: node read_adif.js FILE');
  process.exit(2);
}
// ADIF.parse checks the header's fields but does not keep them, so they are read here with the
// library's own field parser and header.
function headerOf(text) {
  const fields = [];
  for (let field; (field = Field.parse(text)) !== null;) {
    text = text.slice(field.bytesConsumed);
    if (field.fieldName === 'EOH') return new Header(Object.fromEntries(fields)).toObject();
    fields.push(field.toEntry());
  }
  return null;
}

let parsed;
try {
  // One character a byte, so that ADIF lengths count bytes.
  const text = fs.readFileSync(file, 'latin1');
  parsed = ADIF.parse(text).toObject();
  parsed.header = headerOf(text);
} catch (error) {
  console.error('tcadif refused the file: ' + error.message);
  process.exit(1);
}
const sorted = (fields) =>
  Object.fromEntries(Object.keys(fields).sort().map((key) => [key.toLowerCase(), fields[key]]));
const result = {
  header: parsed.header ? sorted(parsed.header) : null,
  records: parsed.qsos.map(sorted),
};
process.stdout.write(JSON.stringify(result) + '\n');
