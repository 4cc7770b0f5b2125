// Entry point; the engine and the application spine fill this in.
int main() { return 0; }
