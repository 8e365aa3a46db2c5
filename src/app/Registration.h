#pragma once

/// Registers every component type of the engine and the game, once, before any scene loads.
/// Each folder of src/ has one registration file (`FOLDER/FolderRegistration.cpp`) whose one
/// function registers every class of the folder; this calls each of them by name. Nothing
/// registers itself from a static initialiser: the folders are static libraries, and the linker
/// leaves out an object file that nothing refers to, so such a class would silently be missing.
void RegisterAllTypes();
