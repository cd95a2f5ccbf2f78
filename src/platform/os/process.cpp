/*
 * Starts a program directly from an argument vector and blocks until it ends. The child gets this
 * process's environment, and its exit status is returned to the caller.
 */
#include "platform/os/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace os {

int RunProcess(const std::string& program, const std::vector<std::string>& args, std::string* error) {
    std::vector<char*> argv;
    // By convention argv[0] is the program's name. The pointers borrow from the caller's strings,
    // which outlive the spawn.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error code instead of setting errno.
        if (error) *error = "cannot start " + program + ": " + std::strerror(rc);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handled here can interrupt the wait; the child is still running then, so the
        // wait is repeated.
        if (errno != EINTR) {
            if (error) *error = "cannot wait for " + program + ": " + std::strerror(errno);
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        // posix_spawnp reports a program it could not run as exit status 127 from the child.
        if (WEXITSTATUS(status) == 127 && error) *error = program + " could not be run";
        return WEXITSTATUS(status);
    }
    if (error) *error = program + " was ended by a signal";
    return -1;
}

}  // namespace os
