// Preloaded by the terminal tests to give the program a login name that no
// account here has: getpwuid_r answers with QELINFO_TEST_LOGIN.
#include <pwd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int getpwuid_r(uid_t, passwd* entry, char* buffer, size_t size, passwd** result) {
  *result = nullptr;
  const char* name = std::getenv("QELINFO_TEST_LOGIN");
  if (name == nullptr) return ENOENT;
  const size_t length = std::strlen(name) + 1;
  if (length > size) return ERANGE;
  std::memcpy(buffer, name, length);
  *entry = passwd{};
  entry->pw_name = buffer;
  *result = entry;
  return 0;
}
