// The player: four stories (list_xor's symmetric difference, list_hanoi's
// exchange sort, its towers, bst_demo's script), each a sequence of frames
// drawn from the run's data, which draw-pictures wrote from a real run into
// the page's element #run. The towers open first when the run was played,
// the sort otherwise.
import {startPlayer} from './controls.js';
import {bstStory} from './story_bst.js';
import {sortStory} from './story_sort.js';
import {towersStory} from './story_towers.js';
import {xorStory} from './story_xor.js';

const run = JSON.parse(document.getElementById('run').textContent);
const stories = [xorStory(run), sortStory(run), towersStory(run), bstStory(run)];
startPlayer(run, stories, stories[run.hanoi.played ? 2 : 1]);
