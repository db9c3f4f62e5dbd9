// Keeps the library non-empty until the components land.
