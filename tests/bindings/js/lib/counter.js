// Required by require.js: counts its runs in the global it runs in.
counted = (typeof counted === "number" ? counted : 0) + 1;
