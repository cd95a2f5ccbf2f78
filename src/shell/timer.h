// The framework's one clock: seconds of application time, elapsed time per frame and absolute
// time, stopped while the application is paused. It reads the platform's high-resolution counter,
// which counts from program start, and keeps its times in counter values.
#pragma once

enum class TimerCommand {
    Reset,            // 0; the base time and the last-elapsed time become now, the timer runs
    Start,            // 0; a stopped timer runs again; the time spent stopped is added to the base
    Stop,             // 0; the stop time becomes now (only when running)
    Advance,          // 0; the stop time moves on by 0.1 s
    GetAbsoluteTime,  // seconds since the counter's origin
    GetAppTime,       // seconds since the base time
    GetElapsedTime,   // seconds since the previous GetElapsedTime, Reset, Start or Stop
};

// Returns the seconds the command asks for, or 0 for the commands that change the timer; -1 for a
// value that is no command.
double Timer(TimerCommand command);
