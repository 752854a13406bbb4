// A DLL that exists for its version resource only.
int KvoVersionFixtureMarker() { return 0; }
