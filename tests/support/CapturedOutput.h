#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

// What a piece of code writes to standard output (C stdio's stdout, where ValueText prints).
inline std::string capturedOutput(const std::function<void()>& body) {
  std::fflush(stdout);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(fileno(stdout));
  dup2(fileno(capture), fileno(stdout));
  body();
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  std::string bytes;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
    bytes.push_back(static_cast<char>(c));
  }
  std::fclose(capture);
  return bytes;
}
