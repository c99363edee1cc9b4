/** Sets the entry, first letting the oldest go when the map holds `most`. */
export function setBounded<Value>(map: Map<string, Value>, most: number, key: string, value: Value): void {
  if (map.size >= most) map.delete(map.keys().next().value!);
  map.set(key, value);
}
