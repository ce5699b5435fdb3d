// A stand-in source for the map check's own test: the timer calls saveNow (no autosave here).
class GameModel {
 public:
  void saveNow();
};
