// Required by require.js through a caught path only: a syntax error.
var = ;
