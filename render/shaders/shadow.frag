#version 450
// No colour: the pass writes depth only, with the pipeline's depth bias.

void main() {}
