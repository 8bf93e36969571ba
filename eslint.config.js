// ESLint's rules for the player page's scripts (draw/*.js, ES modules run
// in the browser), their node tests and the browser driver.
import js from '@eslint/js';

const browser = {
  document: 'readonly',
  window: 'readonly',
  location: 'readonly',
  history: 'readonly',
  performance: 'readonly',
  requestAnimationFrame: 'readonly',
  setTimeout: 'readonly',
  clearTimeout: 'readonly',
  MessageChannel: 'readonly',
  PerformanceObserver: 'readonly',
};
const node = {
  process: 'readonly',
  console: 'readonly',
  setTimeout: 'readonly',
  URL: 'readonly',
};

export default [
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
      eqeqeq: 'error',
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    files: ['draw/*.js'],
    languageOptions: {sourceType: 'module', globals: browser},
  },
  {
    files: ['tests/draw/node/*.mjs', 'tests/draw/node/*.js'],
    languageOptions: {sourceType: 'module', globals: node},
  },
  {
    files: ['tests/draw/browser/*.js'],
    languageOptions: {
      sourceType: 'commonjs',
      globals: {...browser, ...node, require: 'readonly'},
    },
  },
];
