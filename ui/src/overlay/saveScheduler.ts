// When the running transcript is stored: `waitMs` after the oldest change
// not yet sent, so the changes that follow within that time go with it and a
// conversation whose results never pause is still stored every few seconds.
// Saves go one at a time, in order: a change made while one is out is sent
// after it. A save that fails leaves its lines unsaved, so they go with the
// next save.
//
// What to send is read when a save is sent (`nextSave`), so it is the newest
// state; null means nothing needs or may be saved.

/** Stores the snapshot taken when it was made. */
export type SaveJob = () => Promise<void>;

export class SaveScheduler {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private oldestUnsaved: number | null = null;
  private saving = 0;
  private tail: Promise<void> = Promise.resolve();

  constructor(
    private readonly nextSave: () => SaveJob | null,
    private readonly waitMs: number,
  ) {}

  /** Something unsaved changed. */
  changed(): void {
    this.oldestUnsaved ??= Date.now();
    // A waiting save already runs by its deadline; one that is out arms the next when it is back.
    if (this.timer === undefined && this.saving === 0) this.arm();
  }

  /** Nothing needs saving any more (saved elsewhere, or saving stopped). */
  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.oldestUnsaved = null;
  }

  /**
   * Sends what is unsaved now, after the save that is out, in place of a
   * waiting one. Resolves once it (or, with nothing to send, the one out) is back.
   */
  flush(): Promise<void> {
    clearTimeout(this.timer);
    this.timer = undefined;
    const job = this.nextSave();
    return job ? this.send(job) : this.tail;
  }

  private arm(): void {
    const wait = Math.max(0, (this.oldestUnsaved ?? Date.now()) + this.waitMs - Date.now());
    this.timer = setTimeout(() => {
      this.timer = undefined;
      const job = this.nextSave();
      if (job) void this.send(job);
      else this.oldestUnsaved = null;
    }, wait);
  }

  private send(job: SaveJob): Promise<void> {
    this.oldestUnsaved = null;
    this.saving += 1;
    this.tail = this.tail
      .then(job)
      .catch(() => {})
      .then(() => {
        this.saving -= 1;
        if (this.saving === 0 && this.oldestUnsaved !== null && this.timer === undefined) this.arm();
      });
    return this.tail;
  }
}
