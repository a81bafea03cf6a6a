/*
 * Turns errno from a failed file operation into a DOS error number and throws it with the
 * operation's name in the message.
 */
#include "display/machine/runtime_error.h"

#include <cerrno>
#include <utility>

namespace miru {

int DosErrorFromErrno(int err, FileAccess access) {
  switch (err) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return dos::kAccessDenied;
    case EBADF:
      return dos::kInvalidHandle;
    case ENODEV:
    case ENXIO:
      return dos::kInvalidDrive;
    case ENOMEM:
      return dos::kHeapOverflow;
    default:
      // The access kind matters just for errors not listed above: EIO gives 100 after a read, 101
      // after a write.
      return access == FileAccess::Read ? dos::kDiskReadError : dos::kDiskWriteError;
  }
}

RuntimeError::RuntimeError(int code, std::string address)
    : std::runtime_error("Runtime error " + std::to_string(code) + " at " + address + "."),
      code_(code),
      address_(std::move(address)) {}

std::string RuntimeError::Report() const { return what(); }

void RaiseRuntimeError(int code, std::string address) {
  throw RuntimeError(code, std::move(address));
}

void RaiseFileError(FileAccess access, std::string address) {
  // errno is read here, so a caller must not let another library call change it after the failure.
  RaiseRuntimeError(DosErrorFromErrno(errno, access), std::move(address));
}

}  // namespace miru
