// chains: the demonstration of the lists module.
#pragma once

// The whole run, after start-up: the exit code.
int chains();
