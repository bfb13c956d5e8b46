// The user-symbol code as a shared library of its own, as it is inside Orsel.
