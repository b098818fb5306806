// Links a layer with nothing else of the platform (see cmake/Layers.cmake).
int main() { return 0; }
