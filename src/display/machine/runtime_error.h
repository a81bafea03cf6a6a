#pragma once
// The two ways the program ends besides returning: a run-time error after a failing file
// operation ("Runtime error N at ADDR."), and a requested exit with a status.

#include <stdexcept>
#include <string>

namespace miru {

// DOS and run-time error numbers reported by the program.
namespace dos {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidDrive = 15;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kInvalidNumericFormat = 106;
constexpr int kHeapOverflow = 203;
}  // namespace dos

// The error number nearest to an errno value, for an operation that read (or wrote).
enum class FileAccess { Read, Write };
int DosErrorFromErrno(int err, FileAccess access);

class RuntimeError : public std::runtime_error {
 public:
  // address names the failing operation, for example "WriteQso TEST.LOG".
  RuntimeError(int code, std::string address);
  int code() const { return code_; }
  const std::string& address() const { return address_; }
  // "Runtime error 101 at WriteQso TEST.LOG."
  std::string Report() const;

 private:
  int code_;
  std::string address_;
};

[[noreturn]] void RaiseRuntimeError(int code, std::string address);
// Raises the error nearest to errno for the named operation.
[[noreturn]] void RaiseFileError(FileAccess access, std::string address);

// Thrown to end the program with an exit status after an orderly shutdown. A message is
// printed once the terminal is restored, so that it stays readable.
struct ProgramExit {
  int status = 0;
  std::string message;
};

}  // namespace miru
