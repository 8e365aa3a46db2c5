#pragma once
#include <string>

/// Registers every component type of the engine and the game, once, before any scene loads.
/// Each folder of src/ has one registration file (`FOLDER/FolderRegistration.cpp`) whose one
/// function registers every class of the folder; this calls each of them by name. Nothing
/// registers itself from a static initialiser: the folders are static libraries, and the linker
/// leaves out an object file that nothing refers to, so such a class would silently be missing.
void RegisterAllTypes();

/// The default of every field that scene data can set, as JSON: the object keys (tag, layer,
/// active, transform) and, for each registered type, its fields as a fresh component holds them
/// (enumerations by member name). `skyguard --dump-defaults` prints it; the content generators
/// read the copy in tools/ to leave those values out of what they write.
std::string RegisteredDefaults();
