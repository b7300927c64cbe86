/*
 * Passes the command line to ContentServer::Main, whose result becomes the exit code.
 */
#include "content_server/ContentServer.h"

int main(int argc, char** argv) { return tailor::ContentServer::Main(argc, argv); }
