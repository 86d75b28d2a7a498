// Compiled with the precompiled outside headers that the targets of one kind share
// (faderon_share_outside_headers in FaderonHelpers.cmake); a program of that kind needs a main.
int main() { return 0; }
