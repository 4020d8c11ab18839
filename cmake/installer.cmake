# Windows installer: see packaging/windows/
