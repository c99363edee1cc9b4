// Ends a fake service's server: it stops listening and ends the connections
// it still holds, so that a client that is still connected (an application
// that has not ended) can never keep a test open.
export function closeServer(server) {
  return new Promise((done) => {
    server.close(() => done());
    server.closeAllConnections();
  });
}
