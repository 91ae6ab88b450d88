// fxhost's command line with every command: info, render, curve, check,
// replay, compare and scan.
#pragma once

#include <string>
#include <vector>

class SignalScope;

// Runs the command the arguments (the program's name first) choose and
// answers fxhost's exit status; a scan stops at a signal the scope catches.
int runFxhost(const std::vector<std::string>& arguments, const SignalScope& signals);
