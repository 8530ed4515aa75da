// Stand-in animation frames for the page tests: the page's requestAnimationFrame only queues,
// and window.frameAfter(ms) runs the frames due `ms` after the last ones, so a test knows
// exactly what stepped the game. Shared by browser.test.mjs and online.test.mjs.
export async function useStandInFrames(page) {
  await page.evaluateOnNewDocument(() => {
    let queue = [], now = 1000;
    window.requestAnimationFrame = (callback) => queue.push(callback);
    window.frameAfter = (ms) => {
      now += ms;
      const due = queue;
      queue = [];
      for (const callback of due) callback(now);
    };
  });
}
