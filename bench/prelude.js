// For the ECMAScript engines: the one built-in the programs use.
function trace(x) { print(x); }
