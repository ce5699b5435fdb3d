#include <string>

// What a test expects is no name of the program: lastAutosave here is only text.
bool lastAutosaveNamed(const std::string& name) { return name == "lastAutosave"; }
