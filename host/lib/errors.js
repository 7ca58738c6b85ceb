'use strict';

// Every failure this package raises itself carries a stable `code`, so a caller can branch on
// it without parsing messages. Protocol outcomes (reply codes of the programs) are values, not
// errors; these are only for transport problems and caller mistakes.

function makeError(Kind, code, message, extra) {
  const error = new Kind(message);
  error.code = code;
  if (extra) Object.assign(error, extra);
  return error;
}

module.exports = { makeError };
