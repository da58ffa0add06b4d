// Placeholder translation unit of an area that has no sources yet.
