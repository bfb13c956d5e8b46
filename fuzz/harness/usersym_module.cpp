// The user-symbol code as a shared library of its own, as it is inside Orsel: its folder is the
// library folder, where Curvon_64.dll is loaded from.
