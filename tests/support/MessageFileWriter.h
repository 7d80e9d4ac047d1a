#pragma once
// Builds message files as the catalogue reads them: a 256-byte header
// block "FICHIER de MESSAGES:<domain>:<language>\n" and a zero byte, then
// the body, each 256-byte block scrambled by itself with the message key.
#include <string>

// The scrambled file content. headerText replaces the header text when
// given (for files the reader must reject).
std::string ScrambleMessageFile(const std::string& domain, const std::string& language,
                                const std::string& body, const char* headerText = nullptr);
