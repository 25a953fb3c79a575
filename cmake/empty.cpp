// Keeps a library buildable before its folder has sources.
